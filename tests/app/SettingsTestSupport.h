#pragma once
// Shared by the settings tests: setting values by key whatever their kind,
// and a message box that records what the operator would have read and
// answers from a script.
#include "app/ZevuRavodaSettings.h"

#include <QList>
#include <QPair>
#include <QString>
#include <initializer_list>

// Text for tsText; "D"/"N" for tsDN; the item index for tsCombo.
void SetSetting(TZevuRavodaSettings& Settings, const QString& Key, const QString& Value);
void SetSettings(TZevuRavodaSettings& Settings, std::initializer_list<QPair<const char*, const char*>> Values);
// Replaces the price rows (group, symbol).
void SetPrices(TZevuRavodaSettings& Settings, std::initializer_list<QPair<const char*, const char*>> Rows);
// The price rows, "group=symbol" in table order.
QStringList Prices(const TZevuRavodaSettings& Settings);

struct TShownMessage {
    QString Text;
    TMsgDlgType Type;
    TMsgDlgButtons Buttons;
    TMsgDlgBtn Default;
};

class TMessageLog {
public:
    // Answers in order; once used up every question gets mrOk (or mrYes when OK is not offered).
    QList<int> Answers;
    QList<TShownMessage> Shown;
    TShowMessageBox Box()
    {
        return [this](const QString& Text, TMsgDlgType Type, TMsgDlgButtons Buttons, TMsgDlgBtn Default) {
            Shown.append({Text, Type, Buttons, Default});
            if (!Answers.isEmpty())
                return Answers.takeFirst();
            return Buttons.Contains(mbOK) ? mrOk : mrYes;
        };
    }
    QStringList Texts() const
    {
        QStringList texts;
        for (const TShownMessage& m : Shown)
            texts << m.Text;
        return texts;
    }
};
