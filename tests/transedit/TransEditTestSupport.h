#pragma once
// Helpers of the translation editors' tests: a program folder in collect
// mode for "EN" with a collect lexicon, the hooks installed as at start-up,
// the per-form files written and read as rows, and the modal windows
// answered by script as they open.
#include "framework/controls/ControlsState.h"
#include "framework/core/CoreState.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrMessage.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/forms/FormsState.h"
#include "framework/look/LookState.h"
#include "framework/transedit/TransEditStartup.h"
#include "framework/translation/MessageModules.h"
#include "framework/translation/TranslationStartup.h"
#include "framework/translation/TavrLanguage.h"
#include "framework/translation/TavrLexicon.h"
#include "framework/translation/TavrPersistenceTrad.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"
#include "support/StateGuard.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <tuple>
#include "support/ModalAnswerers.h"

inline QString S(const char* text) { return QString::fromUtf8(text); }

// Failures show texts as texts.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

// A right click on w at pos as the window system brings it: the press, the
// context menu that comes with it, the release.
inline void RightClick(QWidget* w, QPoint pos = {5, 5})
{
    const QPointF at(pos), global = w->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, pos, global.toPoint());
    QApplication::sendEvent(w, &menu);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::RightButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

using TRows = QList<std::tuple<QString, int, QString>>;

// The rows of a per-form file as "key|kind|text", in key order.
inline QStringList FormRows(const QString& path)
{
    QStringList rows;
    if (!QFile::exists(path))
        return rows;
    TMemTable table;
    table.LoadFromFile(path);
    for (table.First(); !table.Eof(); table.Next())
        rows << table.FieldByName(QStringLiteral("Obj"))->AsString() + QLatin1Char('|') +
                    table.FieldByName(QStringLiteral("Prop"))->AsString() + QLatin1Char('|') +
                    table.FieldByName(QStringLiteral("Trad"))->AsString();
    rows.sort(Qt::CaseInsensitive);
    return rows;
}

// The pairs of a lexicon as "key|text", sorted.
inline QStringList LexiconRows(const TTavrLexicon& lexicon)
{
    QStringList rows;
    TMemTable* t = lexicon.LexTbl();
    for (t->First(); !t->Eof(); t->Next())
        rows << t->FieldByName(QStringLiteral("Key"))->AsString() + QLatin1Char('|') +
                    t->FieldByName(QStringLiteral("Text"))->AsString();
    rows.sort();
    return rows;
}

// Runs one step per modal window as it becomes the active one (a window
// shown again, after it was hidden or after a nested one closed, counts again,
// unless its own step is still running: the nested window came from that
// step); a window without a step left is rejected. Each step runs from the
// event loop, so a step may open a nested modal window.
class TModalScript {
public:
    using TStep = std::function<void(QWidget* Modal)>;
    explicit TModalScript(QList<TStep> Steps) : FSteps(std::move(Steps))
    {
        // The current window hidden (closed) after its step, it counts
        // again at its next show, however soon that comes after.
        FHidden.OnHide = [this](QObject* Watched) {
            auto* window = qobject_cast<QWidget*>(Watched);
            if (window && window == FCurrent.data() && !FBusy && !FRunning.contains(window))
                FCurrent = nullptr;
        };
        FTimer.setInterval(5);
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Poll(); });
        FTimer.start();
    }
    int Ran = 0;
    QStringList Classes;

private:
    void Poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        // A window shown again after it closed (a search form a pick shows
        // each time) counts again.
        if (!modal && !FBusy)
            FCurrent = nullptr;
        if (!modal || modal == FCurrent || FBusy)
            return;
        // A window whose step is still running (its nested window just
        // closed) is not taken yet: taken now, it stayed the current one when
        // its step ended, and its next step never ran. A busy machine's timer
        // fires in that gap.
        if (FRunning.contains(modal))
            return;
        FCurrent = modal;
        modal->removeEventFilter(&FHidden);
        modal->installEventFilter(&FHidden);
        Classes << QString::fromLatin1(modal->metaObject()->className());
        QPointer<QWidget> target = modal;
        if (FSteps.isEmpty()) {
            QTimer::singleShot(0, modal, [target] {
                if (auto* dialog = qobject_cast<QDialog*>(target.data()))
                    dialog->reject();
            });
            return;
        }
        TStep step = FSteps.takeFirst();
        ++Ran;
        FBusy = true;
        QTimer::singleShot(0, [this, step, target] {
            FBusy = false;
            if (!target)
                return;
            FRunning.append(target.data());
            step(target);
            FRunning.removeOne(target.data());
            // Closed by its own step: its next show counts again, even when
            // it comes before any poll saw no window (a pick shows the same
            // search form again at once).
            if (target && !target->isVisible() && FCurrent == target)
                FCurrent = nullptr;
            // A step stopped by a failed assertion leaves its window open:
            // closed here, the test fails at once instead of waiting forever.
            if (::testing::Test::HasFatalFailure() && target && target->isVisible())
                if (auto* dialog = qobject_cast<QDialog*>(target.data()))
                    dialog->reject();
        });
    }
    // Tells of a watched window's hiding.
    class THideWatch : public QObject {
    public:
        std::function<void(QObject* Window)> OnHide;

    protected:
        bool eventFilter(QObject* Watched, QEvent* Event) override
        {
            if (Event->type() == QEvent::Hide && OnHide)
                OnHide(Watched);
            return false;
        }
    };
    QList<TStep> FSteps;
    THideWatch FHidden;
    TModalAnswerer FOne{&QWidget::staticMetaObject};
    QTimer FTimer;
    QPointer<QWidget> FCurrent;
    // The windows whose steps are running, innermost last.
    QList<QWidget*> FRunning;
    bool FBusy = false;
};

// A message of the framework's dialog: its text kept, then OK.
inline TModalScript::TStep Said(QStringList& said)
{
    return [&said](QWidget* modal) {
        auto* message = qobject_cast<TMessageForm*>(modal);
        ASSERT_NE(message, nullptr) << modal->metaObject()->className();
        said << message->CurrentMess;
        message->BtnOk->click();
    };
}

// A program folder in collect mode for "EN", the hooks installed as at
// start-up, dialogs shown.
class TransEditTest : public ::testing::Test {
protected:
    TransEditTest()
    {
        CurrentLanguage = QStringLiteral("EN");
        TranslationOn = true;
        CollectMode = true;
        InteractiveMode = true;
        Lexicon = std::make_unique<TTavrLexicon>(QString(), QStringLiteral("LexiconLocal_EN"), true, false);
        CollectLexicon = Lexicon.get();
        InitTranslationUnit();
        InitTransEditUnit();
    }
    ~TransEditTest() override { CollectLexicon = nullptr; }

    QString File(const QString& relative) const { return Folder.File(relative); }
    QString FormFile(const char* lang, const char* form) const
    {
        return Folder.File(QStringLiteral("Multilang/") + QLatin1String(lang) + QLatin1Char('/') + QLatin1String(form) +
                           QStringLiteral(".FDS"));
    }
    // Through the store's writer, as the editors write.
    void WriteForm(const char* lang, const char* form, const TRows& rows)
    {
        TTavrXMLControlWriterT writer;
        writer.SetFileName(FormFile(lang, form));
        for (const auto& [key, kind, text] : rows)
            writer.WriteProperty(key, kind, text);
        writer.Flush();
    }

    TStateGuard State{CoreState, TranslationState, ControlsState, LookState, FormsState};
    TempExeFolder Folder;
    std::unique_ptr<TTavrLexicon> Lexicon;
};
