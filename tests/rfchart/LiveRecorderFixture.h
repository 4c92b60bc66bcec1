/*
 * Builds a chart form on a temporary documents folder and hand-driven timers, and reads back the
 * files it writes. A test makes the form with makeChart, moves it on with run() and then looks at
 * the lists that answer() fills or at a file taken apart by parse(). The script member catches
 * modal windows for the fixture's whole life and passes them to answer(), which calls run() itself
 * for progress windows, so timers also fire inside a modal call. What a dialog is to be answered
 * with must therefore be set before the step that opens it.
 */
#pragma once
// A live (or file) chart form on simulated time: the form's timers run on a
// manual timer service and the wall clock follows them second by second.
// Every modal window is answered here: progress windows run their chain to
// its end, folder choosers take the proposed folder (or are cancelled), open
// dialogs pick `openFiles`, questions get the queued answers.
#include "ChartFormFixture.h"

#include "config/Config.h"
#include "model/AddressTables.h"
#include "platform/ModalSeam.h"
#include "platform/Paths.h"
#include "platform/TimerService.h"
#include "rfchart/ChartFile.h"
#include "rfchart/SrProgressDialog.h"
#include "rfchart/StatusEditorList.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QThread>

#include <deque>

// Returns one fixed label whatever the arguments; a test may change it to see a new label arrive.
class LiveFrame : public RecordingRecorderFrame {
public:
    QString FormatGpChLabel(int, int, int, int) const override { return label; }
    QString label = QStringLiteral("GP01/CH01~512.050MHz");
};

class LiveRecorderFixture : public ChartFormFixture {
protected:
    // The settings and the address table are globals, so they are put into a known state here and
    // again in the destructor, and one test's values do not reach the next. The table then holds
    // the fixture's one receiver.
    LiveRecorderFixture()
    {
        platform::setDocumentsFolderOverride(docs.path());
        g_autoSaveSettings = AutoSaveSettings{};
        ClearDeviceAddresses();
        AddDeviceAddress(kAddressReceiver, kAddress);
        nameReceiver(*receiver, "Stage L");
    }
    // This body runs before the members are destroyed, so the override ends while the temporary
    // folder still exists.
    ~LiveRecorderFixture() override
    {
        platform::setDocumentsFolderOverride(QString());
        ClearDeviceAddresses();
        g_autoSaveSettings = AutoSaveSettings{};
    }

    static void nameReceiver(ReceiverRecord& r, const char* name)
    {
        // Zeroed first, so that a shorter name leaves no rest of a longer one behind. A name that
        // fills the field is cut at its size and then has no closing zero.
        std::memset(r.receiverBlock.name, 0, sizeof r.receiverBlock.name);
        std::memcpy(r.receiverBlock.name, name, std::min(std::strlen(name), sizeof r.receiverBlock.name));
    }
    static void nameTransmitter(ChannelRecord& c, const char* name)
    {
        std::memset(c.transmitterSettings.transmitterName, 0, sizeof c.transmitterSettings.transmitterName);
        std::memcpy(c.transmitterSettings.transmitterName, name,
                    std::min(std::strlen(name), sizeof c.transmitterSettings.transmitterName));
    }

    std::unique_ptr<Form> makeChart(int mode = Form::LiveMode)
    {
        auto form = std::make_unique<Form>(manager, live, mode, Form::kMainChart, nullptr, clock);
        // Set before OnInitDialog, so that timers started there already run on simulated time.
        form->setTimerService(timers);
        form->OnInitDialog();
        form->show();
        return form;
    }

    // Milliseconds of simulated time in 10 ms steps; the wall clock moves
    // on a second at every full second.
    void run(int ms)
    {
        // Goes in whole steps, so run(25) moves on by 30 ms.
        for (int t = 0; t < ms; t += 10) {
            // Carried from call to call: after run(600) twice the clock has moved on one second
            // and 200 ms are left over.
            m_msIntoSecond += 10;
            if (m_msIntoSecond >= 1000) {
                m_msIntoSecond -= 1000;
                // The clock moves before the timers, so a timer due on the full second already
                // reads the new time.
                clock.advance(1);
            }
            timers.advance(10);
        }
    }

    // Chooses by the type of the dialog. What is none of the three known types counts as a message
    // box: its text is logged and the next queued answer is given, or 1 when the queue is empty.
    int answer(QDialog& dialog)
    {
        if (auto* progress = qobject_cast<SrProgressDialog*>(&dialog)) {
            ++progressRuns;
            // A chain waits for the disk in real time: simulated time never
            // runs ahead of it, or timers would fire that never could.
            QElapsedTimer real;
            real.start();
            qint64 simulated = 0;
            // The bound ends a chain that does not finish: 200000 steps of 10 ms are 2000 seconds
            // of simulated time.
            for (int i = 0; i < 200000 && !progress->finishedFlag(); ++i) {
                // In the third round simulated is 30; if 12 ms have really passed, the thread
                // sleeps for the other 18. When real time is level or ahead there is no sleep.
                if (const qint64 ahead = (simulated += 10) - real.elapsed(); ahead > 0)
                    QThread::msleep(static_cast<unsigned long>(ahead));
                run(10);
                // The callback runs once, after the first step. It is taken out of the member
                // before it is called, so a progress window opened from within it does not start
                // it again.
                if (duringProgress)
                    std::exchange(duringProgress, nullptr)();
            }
            progressTexts << progress->text();
            progressPercents << progress->percent();
            return QDialog::Accepted;
        }
        if (auto* files = qobject_cast<QFileDialog*>(&dialog)) {
            if (files->fileMode() == QFileDialog::Directory) {
                // Logged before the cancel check, so a test also sees the folder proposed in a
                // chooser it cancels.
                proposedFolders << files->directory().absolutePath();
                if (cancelChooser)
                    return QDialog::Rejected;
                // The choice is told by the signal, as the dialog itself is not operated; a
                // cancelled chooser sends none.
                emit files->filesSelected({chooseFolder.isEmpty() ? files->directory().absolutePath() : chooseFolder});
                return QDialog::Accepted;
            }
            emit files->filesSelected(openFiles);
            return QDialog::Accepted;
        }
        if (auto* editors = qobject_cast<CStatusEditorList*>(&dialog)) {
            editorNames << editors->names();
            editors->Choose(editorAnswer);
            return editorAnswer == CStatusEditorList::Cancel ? QDialog::Rejected : QDialog::Accepted;
        }
        boxes << dialog.property("dezText").toString();
        if (boxAnswers.empty())
            return 1;
        const int a = boxAnswers.front();
        boxAnswers.pop_front();
        return a;
    }

    // The rows of the registered receivers; row r's slot filled with n samples.
    void fillRow(Form& form, int row, int n, const SystemTime& start)
    {
        // The caller gives a row, but the samples belong to the slot behind it.
        CXListBox& list = *form.channelList();
        fillSlot(list, list.GetRowSlot(row), n, start);
    }
    static QByteArray readAll(const QString& path)
    {
        QFile f(path);
        // A file that cannot be opened reads as empty, without a failure of its own at this point.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static ChartFileContent parse(const QString& path)
    {
        // Kept in a local because the parser is handed a view into these bytes and not a copy.
        const QByteArray bytes = readAll(path);
        ChartFileContent c;
        // An EXPECT and not an ASSERT, which cannot be used in a function that returns a value;
        // after an error the caller still gets the content as far as it was filled.
        EXPECT_EQ(ParseChartFile({reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())}, c),
                  ChartFileError::None)
            << path.toStdString();
        return c;
    }
    // Built from the clock at the time of the call, as timeText() is; a test that wants the names
    // of an earlier moment has to ask before it calls run().
    QString dayFolder() const
    {
        const SystemTime t = clock.read().local;
        return docs.path() + QString::asprintf("/Dezodazizevedar/MSG_LOG/%04d%02d%02d", t.year, t.month, t.day);
    }
    QString timeText() const
    {
        const SystemTime t = clock.read().local;
        // Padded to two digits each, so 9:07:05 gives 090705.
        return QString::asprintf("%02d%02d%02d", t.hour, t.minute, t.second);
    }

    QTemporaryDir docs;
    platform::ManualTimerService timers;
    LiveFrame live;
    int m_msIntoSecond = 0;

    platform::ModalSeam::Script script{[this](QDialog& d) { return answer(d); }};
    bool cancelChooser = false;
    QString chooseFolder;
    QStringList openFiles;
    int editorAnswer = CStatusEditorList::Save;
    // Used up from the front, one for each message box.
    std::deque<int> boxAnswers;
    std::function<void()> duringProgress;

    int progressRuns = 0;
    QStringList progressTexts;
    QList<int> progressPercents;
    QStringList proposedFolders;
    QStringList boxes;
    QStringList editorNames;
};
