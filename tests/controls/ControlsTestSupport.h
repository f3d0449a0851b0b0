#pragma once
// Controls under test stand on a named form while the step recorder is on;
// the lines they record are read back from the recorder's list.
#include "framework/controls/ControlsState.h"
#include "framework/core/CoreState.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrRecorder.h"
#include "platform/ControlColors.h"
#include "platform/FormatSettings.h"
#include "support/StateGuard.h"

#include <QPlainTextEdit>
#include <QStringList>
#include <QWidget>
#include <gtest/gtest.h>

class RecorderTest : public ::testing::Test {
protected:
    RecorderTest()
    {
        Form.setObjectName(QStringLiteral("FrmArt"));
        Form.resize(400, 300);
        RecorderOn = true;
        WizOutputMemo = &Memo;
    }

    QStringList Lines() const
    {
        const QString text = Memo.toPlainText();
        return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
    }

    // The line a control named Name on FrmArt records.
    static QString Line(const QString& Name, const QString& Value, const QString& Label,
                        const QString& End = QStringLiteral("');"))
    {
        return QStringLiteral("  ExecuteForm(Aliases.ZQE.FrmArt,'") + Name + QStringLiteral("', '") + Value +
               QStringLiteral("', '") + Label + End;
    }

    TStateGuard State{CoreState, ControlsState, FormatSettings()};
    QPlainTextEdit Memo;
    QWidget Form;
};
