/*
 * Gives chart form tests a shown form in recording surroundings and the means to fill its slots.
 * makeForm builds the form against RecordingRecorderFrame, whose handles lead to
 * RecordingSyncTarget objects, so messages arrive there in order and a test reads them back
 * through codes() and count(). The static helpers write straight into a list's slots and draw
 * nothing; a test redraws the chart or refills the lists itself.
 */
#pragma once
// Chart forms under a recording frame: every WM_SR_SYNC the forms send to
// their view or frame is kept as (code, lParam), and the slots are filled
// with samples, alerts and marks directly.
#include "RecorderFixture.h"

#include "config/Config.h"
#include "platform/MessageTarget.h"
#include "platform/Paths.h"
#include "rfchart/RecorderMessages.h"
#include "rfchart/StandaloneRecorderFrame.h"
#include "rfchart/StatusRecoderForm.h"
#include "rfchart/XListBox.h"
#include "status/AlertTexts.h"

#include <QObject>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

struct SyncRecord {
    int code;
    platform::LParam lParam;
};

class RecordingSyncTarget : public QObject, public platform::MessageTarget {
public:
    std::vector<SyncRecord> received;
    std::vector<int> buttonBytes; // the frame's button byte of each SyncButtonStates
    std::vector<int> codes() const
    {
        std::vector<int> c;
        for (const SyncRecord& r : received)
            c.push_back(r.code);
        return c;
    }
    int count(int code) const
    {
        int n = 0;
        for (const SyncRecord& r : received)
            n += r.code == code;
        return n;
    }

protected:
    platform::Result onMessage(platform::Message& m) override
    {
        if (m.id == WM_SR_SYNC) {
            received.push_back({int(m.wParam), m.lParam});
            // The byte is copied while the message is being handled, because `received` keeps only
            // the raw lParam.
            if (const std::uint8_t* buttons = m.payloadAs<std::uint8_t>(); buttons && m.wParam == SyncButtonStates)
                buttonBytes.push_back(*buttons);
        }
        return 1;
    }
};

// Any mode other than 0 goes to index 1, which keeps file and live traffic apart. The targets are
// mutable so that the const overrides can take their handles.
class RecordingRecorderFrame : public StandaloneRecorderFrame {
public:
    platform::Handle ChartViewHandle(int mode) const override { return views[mode ? 1 : 0].handle(); }
    platform::Handle ChartFrameHandle(int mode) const override { return frames[mode ? 1 : 0].handle(); }
    bool IsOnline() const override { return online; }

    mutable RecordingSyncTarget views[2];
    mutable RecordingSyncTarget frames[2];
    bool online = false;
};

class ChartFormFixture : public RecorderFixture {
protected:
    using Form = CStatusRecoderForm;

    ChartFormFixture()
    {
        // A live chart makes its save folders under the documents folder.
        platform::setDocumentsFolderOverride(m_documents.path());
        RegisterRecorderMessages();
        // These are globals: each test starts from the defaults, whatever the one before it left
        // behind.
        g_zuRadavOrevizeItems = g_reDodevEduvadadItems = DisplayOptions::kDefaultWord;
        g_rfLevelUnit = 0;
    }

    // Runs before m_documents is destroyed, so the override does not outlive the folder it names.
    ~ChartFormFixture() override { platform::setDocumentsFolderOverride(QString()); }

    std::unique_ptr<Form> makeForm(int mode, int chart = Form::kMainChart)
    {
        // OnInitDialog is called by hand before show(). The exposure check is an EXPECT because a
        // failing ASSERT returns without a value, which a function returning the form cannot do.
        auto form = std::make_unique<Form>(manager, frame, mode, chart, nullptr, clock);
        form->OnInitDialog();
        form->show();
        // Painted once, as a shown chart is before anyone looks at it.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        return form;
    }

    // A day's worth (or `count`) of samples from `start`, the levels moving
    // slowly, with a no-data gap now and then.
    static void fillSlot(CXListBox& list, int slot, int count, const SystemTime& start = at(2024, 5, 6, 0, 0, 0))
    {
        SrSampleRing& ring = list.SlotData(slot).Samples();
        ring.clear();
        ring.setStart(start);
        for (int i = 0; i < count; ++i) {
            SrSample s;
            // Indexes 4901 to 4999 of each 5000 form a gap of 99 samples, so a slot of up to 4901
            // samples has none.
            if (i % 5000 > 4900) {
                ring.push(kSrNoDataSample);
                continue;
            }
            // The base moves between about 25 and 81. With offsets from -12 to +6 the levels stay
            // within about 13 to 87, so no byte wraps.
            const int base = 50 + int(25 * std::sin(i / 900.0)) + (i % 7);
            s.flags = SrData;
            s.avgA = std::uint8_t(base - 2);
            s.maxA = std::uint8_t(base + 4);
            s.minA = std::uint8_t(base - 8);
            s.avgB = std::uint8_t(base - 6);
            s.maxB = std::uint8_t(base);
            s.minB = std::uint8_t(base - 12);
            s.avgC = std::uint8_t(base);
            s.maxC = std::uint8_t(base + 6);
            s.minC = std::uint8_t(base - 6);
            s.qlMin = std::uint16_t(3540 + (i * 7) % 1500);
            ring.push(s);
        }
    }

    static void addAlert(CXListBox& list, int slot, const SystemTime& t, int code = EventRfLevelLow)
    {
        SrAlertRecord a;
        a.time = t;
        a.timeText = QString::asprintf("%04d/%02d/%02d  %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                                       t.second);
        a.eventText = EventMessageText(code);
        a.code = std::uint8_t(code);
        list.slotStore().AddAlert(slot, a);
    }

    static void addMark(CXListBox& list, int slot, const SystemTime& t, int kind, const char* name)
    {
        SrMark m;
        m.time = t;
        m.kind = kind;
        // Copies at most kSrMarkNameBytes bytes and pads a shorter name with zeros.
        std::strncpy(m.name, name, kSrMarkNameBytes);
        list.slotStore().AddMark(slot, m);
    }

    // A file row holding `count` samples, charted through the row selection.
    int addFileRow(Form& form, int count, const QString& name = QStringLiteral("file.srd2"))
    {
        // Returns the slot, not the row. The samples go in after the row was added, so a test
        // calls RefreshChart before it looks at points, labels or the scroll bar.
        CXListBox& list = *form.channelList();
        const int row = list.CountRows();
        list.AddFileRow(QStringLiteral("/f/") + name, 1, name, row);
        const int slot = list.GetRowSlot(row);
        fillSlot(list, slot, count);
        list.SlotData(slot).setRowState(SrRowCapturing);
        return slot;
    }

    QTemporaryDir m_documents;
    RecordingRecorderFrame frame;
};
