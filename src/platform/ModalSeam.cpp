/*
 * Sends modal dialogs to QDialog::exec() or to an installed answerer; the answerer, recorded
 * messages and dialog count are file-wide state that a Script resets when it starts and ends.
 */
#include "platform/ModalSeam.h"

namespace platform {
namespace {
ModalSeam::Answerer g_answerer;
std::vector<ShownMessage> g_messages;
int g_dialogs = 0;
} // namespace

int ModalSeam::exec(QDialog& dialog)
{
    if (!g_answerer)
        return dialog.exec();
    ++g_dialogs;
    return g_answerer(dialog);
}

void ModalSeam::record(const ShownMessage& message)
{
    if (g_answerer)
        g_messages.push_back(message);
}

ModalSeam::Script::Script(Answerer answerer)
{
    g_answerer = std::move(answerer);
    g_messages.clear();
    g_dialogs = 0;
}

ModalSeam::Script::~Script()
{
    // Scripts do not nest: ending an inner one leaves no answerer at all.
    g_answerer = nullptr;
    g_messages.clear();
    g_dialogs = 0;
}

const std::vector<ShownMessage>& ModalSeam::Script::messages() const { return g_messages; }
int ModalSeam::Script::dialogCount() const { return g_dialogs; }

} // namespace platform
