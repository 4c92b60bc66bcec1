#pragma once
// A part of a chart form: one of its jobs (drawing data, lists, saving, ...),
// reaching the form's controls and its other parts through the form.
class CStatusRecoderForm;

class ChartPart {
public:
    explicit ChartPart(CStatusRecoderForm& form) : m_form(form) { }
    ChartPart(const ChartPart&) = delete;
    ChartPart& operator=(const ChartPart&) = delete;

protected:
    ~ChartPart() = default;
    CStatusRecoderForm& m_form;
};
