/*
 * Runs the custom setting dialog under test and answers the dialogs it opens from a queue of
 * functions. SetUp installs a handler on the modal seam: it notes each nested dialog in `shown`,
 * takes the front of `answers` and returns what that function returns. Answers must therefore be
 * queued in the order the dialogs will appear, before the click that opens the first one. open()
 * comes before the helpers that click or read cells, while the readers of the ini and database
 * files work straight from the disk.
 */
#pragma once
// The custom setting dialog over the small custom-plan region of the model
// tests, with every nested dialog answered in turn from a script.
#include "model/CustomPlanFixture.h"

#include "controls/CustomEdit.h"
#include "controls/XListComboBox.h"
#include "controls/XListCtrlChPlan.h"
#include "fileviews/Custom_ExportComplete.h"
#include "fileviews/Custom_ExportName.h"
#include "fileviews/Custom_ImExport.h"
#include "fileviews/Custom_Progress.h"
#include "fileviews/Custom_Setting.h"
#include "platform/IniFile.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <deque>
#include <functional>

namespace customtool {

using Answer = std::function<int(QDialog&)>;

// A message box is known by its "dezText" property, which also holds its text; on other dialogs
// the property is unset and comes back invalid.
inline bool isMessageBox(const QDialog& d)
{
    return d.property("dezText").isValid();
}

// Message boxes: 1 Yes / OK, 2 No.
inline Answer button(int code)
{
    // The kind of dialog is checked when the answer is used, so a queue out of step with the
    // dialogs fails with the class name of the one that came.
    return [code](QDialog& d) {
        EXPECT_TRUE(isMessageBox(d)) << d.metaObject()->className();
        return code;
    };
}

// A file or folder dialog that chose `files`.
inline Answer choose(QStringList files, QFileDialog::FileMode mode)
{
    return [files, mode](QDialog& d) {
        auto* dialog = qobject_cast<QFileDialog*>(&d);
        // ASSERT macros need a function returning void, so the null case is returned by hand
        // below.
        EXPECT_NE(dialog, nullptr) << d.metaObject()->className();
        if (!dialog)
            return int(QDialog::Rejected);
        EXPECT_EQ(dialog->fileMode(), mode);
        // Nobody picks a file here, so the signal that hands over the choice is emitted directly.
        emit dialog->filesSelected(files);
        return int(QDialog::Accepted);
    };
}

inline Answer cancel()
{
    return [](QDialog&) { return int(QDialog::Rejected); };
}

// Shows the dialog, acts on it as a user, and answers what it ended with;
// a dialog left open counts as cancelled.
template <class D>
Answer act(std::function<void(D&)> action, bool* stayedOpen = nullptr)
{
    // The action runs later, when the dialog appears, so `stayedOpen` and anything the action
    // refers to must still exist by then.
    return [action, stayedOpen](QDialog& d) {
        auto* dialog = dynamic_cast<D*>(&d);
        EXPECT_NE(dialog, nullptr) << d.metaObject()->className();
        if (!dialog)
            return int(QDialog::Rejected);
        // Set beforehand, so a dialog that merely hides without setting a result counts as
        // cancelled.
        dialog->setResult(QDialog::Rejected);
        dialog->show();
        (void)QTest::qWaitForWindowExposed(dialog);
        action(*dialog);
        const bool open = dialog->isVisible();
        if (stayedOpen)
            *stayedOpen = open;
        if (open) {
            dialog->hide();
            return int(QDialog::Rejected);
        }
        return dialog->result();
    };
}

inline void click(QWidget& parent, const char* id)
{
    // Buttons are found by their numeric control id, which is their object name. A failed ASSERT
    // leaves just this helper; the calling test runs on, marked as failed.
    auto* w = parent.findChild<QAbstractButton*>(QString::fromLatin1(id));
    ASSERT_NE(w, nullptr) << id;
    QTest::mouseClick(w, Qt::LeftButton);
}

// The name dialog, given a name and OK.
inline Answer exportName(const QString& name, QString* caption = nullptr)
{
    return act<CCustom_ExportName>([name, caption](CCustom_ExportName& d) {
        if (caption)
            *caption = d.windowTitle();
        // Typed key by key, so the edit's own handling of input takes part.
        QTest::keyClicks(d.nameEdit(), name);
        click(d, "1");
    });
}

class Fixture : public cpfixture::Fixture {
protected:
    void SetUp() override
    {
        cpfixture::Fixture::SetUp();
        // Assigning alone would construct the new script while the old one was still alive.
        seam.reset(); // one answerer at a time
        seam = std::make_unique<platform::ModalSeam::Script>([this](QDialog& d) {
            const QString kind = isMessageBox(d) ? QStringLiteral("box: ") + d.property("dezText").toString()
                                                 : QString::fromLatin1(d.metaObject()->className());
            shown << kind;
            // With the queue empty, a message box quietly gets 1, Yes or OK. Another kind of
            // dialog fails the test but still gets an answer, so the run does not hang.
            if (answers.empty()) {
                EXPECT_TRUE(isMessageBox(d)) << "unexpected " << kind.toStdString();
                return 1;
            }
            // Taken off the queue before it runs, so a dialog opened from inside the answer gets
            // the next one.
            Answer next = std::move(answers.front());
            answers.pop_front();
            return next(d);
        });
        QDir(db.folder()).mkpath(QStringLiteral("docs"));
        // Keeps the documents folder inside the test's own directory; TearDown lifts the override.
        platform::setDocumentsFolderOverride(db.path(QStringLiteral("docs")));
        QDir(db.folder()).mkpath(QStringLiteral("out"));
        out = db.path(QStringLiteral("out"));
    }
    void TearDown() override
    {
        // The dialog holds a reference to the model data, so it goes before the base fixture is
        // torn down.
        dialog.reset();
        platform::setDocumentsFolderOverride(QString());
        cpfixture::Fixture::TearDown();
    }

    CCustom_Setting& open()
    {
        // The earlier dialog is destroyed by this assignment, which ends any reference or pointer
        // taken from it.
        dialog = std::make_unique<CCustom_Setting>(*data, nullptr);
        dialog->show();
        (void)QTest::qWaitForWindowExposed(dialog.get());
        return *dialog;
    }

    CXListCtrlChPlan& list() const { return *dialog->list(); }
    QString srcText(int row) const { return list().GetCellText(row, 1); }
    QCheckBox& customBox() const { return *dialog->findChild<QCheckBox*>(QStringLiteral("1804")); }

    // Picks entry `index` of a source's src cell as a user would.
    void pick(int row, int index)
    {
        QRect cell;
        list().GetCellRect(row, 1, &cell);
        QTest::mouseClick(list().viewport(), Qt::LeftButton, {}, cell.center());
        CXComboBox* combo = list().editors().shownComboBox();
        ASSERT_NE(combo, nullptr) << "row " << row;
        // Setting the index a combo box already has emits no change signal, so the pick would test
        // nothing.
        ASSERT_NE(combo->currentIndex(), index);
        combo->setCurrentIndex(index);
    }

    // Imports ".src" files through the import/export dialog.
    void importThroughDialog(const QStringList& files)
    {
        // The order is that of the dialogs: the import choice, its question, then the file dialog.
        answers.push_back(act<CCustom_ImExport>([](CCustom_ImExport& d) { click(d, "1"); }));
        answers.push_back(button(1));
        answers.push_back(choose(files, QFileDialog::ExistingFiles));
        click(*dialog, "1805");
    }

    QString srcFile(const QString& name, const CustomPlanImage& image)
    {
        return cpfixture::writeSrc(db.path(name), BuildSrcFileBytes(image));
    }

    QString ini() const { return db.path(QStringLiteral("DOD_AD.ini")); }
    QString key(const QString& name) const
    {
        // The default keeps a key that is absent apart from one written empty.
        return platform::IniFile::readString(ini(), QStringLiteral("General"), name, QStringLiteral("<none>"));
    }
    QByteArray bytesOf(const QString& file) const
    {
        QFile f(db.path(file));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QByteArray databaseBytes() const
    {
        // Raw file contents show a rewrite even when the rows end up the same, which a dump
        // cannot.
        return bytesOf(QStringLiteral("ChpDB_T_Custom.mdb")) + bytesOf(QStringLiteral("CpaDB_T_Custom.mdb"))
            + bytesOf(QStringLiteral("CpaTvChannel_Custom.mdb"));
    }
    QStringList userRows() const
    {
        // Sorted by the joined text, so two lists compare equal whatever order the rows were
        // inserted in.
        return chp(QStringLiteral("SELECT BAND_BLOCK_CODE || GROUP_NAME || CHANNEL_NAME FROM CHP_format WHERE "
                                  "PRESET_TYPE = 1 ORDER BY 1"));
    }
    QStringList boxTexts() const
    {
        QStringList texts;
        for (const auto& m : seam->messages())
            texts << m.text;
        return texts;
    }

    std::deque<Answer> answers;
    QStringList shown;
    QString out;
    std::unique_ptr<CCustom_Setting> dialog;
};

} // namespace customtool
