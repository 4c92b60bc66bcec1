#pragma once
// Marks a layout restore in progress in the application profile, by the
// SHA-256 of the layout file being read and restored (of the state, where
// there is no file), and clears the mark when it ends. A mark found at a
// later start means that read or restore took the program down: that file
// or state is remembered as failed and never read again, so a damaged
// layout cannot end the program twice. Where the profile cannot be
// written nothing can be remembered: no layout file from outside this run
// is restored then (Recorded()).
#include <QByteArray>

class LayoutRestoreGuard {
public:
    explicit LayoutRestoreGuard(const QByteArray& hash);
    ~LayoutRestoreGuard();
    LayoutRestoreGuard(const LayoutRestoreGuard&) = delete;
    LayoutRestoreGuard& operator=(const LayoutRestoreGuard&) = delete;

    // False when the mark could not be stored: a restore that took the
    // program down would go unnoticed and run again at every start.
    bool Recorded() const { return m_recorded; }

    // True once after a restore that never ended, when its state is now the
    // failed one; false when that cannot be stored (told once per start in
    // the log instead of a box at every start).
    static bool TakeInterrupted();
    static bool IsFailed(const QByteArray& hash);

private:
    bool m_recorded = false;
};
