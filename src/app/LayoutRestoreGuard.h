#pragma once
// Marks a layout restore in progress in the application profile, by the
// SHA-256 of the state being restored, and clears the mark when it ends. A
// mark found at a later start means that restore took the program down:
// that state is remembered as failed and never restored again, so a
// damaged layout cannot end the program twice.
#include <QByteArray>

class LayoutRestoreGuard {
public:
    explicit LayoutRestoreGuard(const QByteArray& stateHash);
    ~LayoutRestoreGuard();
    LayoutRestoreGuard(const LayoutRestoreGuard&) = delete;
    LayoutRestoreGuard& operator=(const LayoutRestoreGuard&) = delete;

    // True once after a restore that never ended: its state is now the failed one.
    static bool TakeInterrupted();
    static bool IsFailed(const QByteArray& stateHash);
};
