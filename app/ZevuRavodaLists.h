#pragma once
// The lists the operator picks from in the ZevuRavoda account (catalogues,
// price groups, order and return statuses, return product statuses,
// correction series) and the overview of the account that the ZevuRavoda
// page shows. Each pick or overview runs with one client made from the
// token; calls are synchronous, under the hour-glass.
#include "app/MessageBox.h"
#include "app/PickRows.h"
#include "app/ZevuRavodaIntf.h"

#include <QStringList>

class TZevuRavodaLists {
public:
    // Where the client calls and how long it waits for an answer.
    QString BaseUrl = DefaultZevuRavodaBaseUrl();
    int Timeout = TRestCall::DefaultTimeout;
    qint64 MaxAnswerBytes = DefaultZevuRavodaMaxAnswerBytes();
    QByteArray CaCertificates; // PEM, trusted besides the system's

    TShowMessageBox ShowMessageBox = ::ShowMessageBox;

    // Title of the pick dialog of a kind (0 to 5, the Tag of the "..." button).
    static QString ListTitle(int Kind);
    // The rows of the kind's list in the answer's order. False, with the
    // message shown, when the token is empty, the call fails or nothing is
    // left to choose; with nothing shown when a wait around the call was
    // given up (its caller says so). Raises when the answer's list is present but is not a
    // JSON array.
    bool ReadList(const QString& Token, int Kind, TPickRows& Rows);
    // The overview's lines: four sections, each with its own call, a failed
    // call written into its section. The calls go to one server: once one
    // found it silent, or the user gave up its wait, the sections after it
    // say they were not read. False, with a warning shown, when the token
    // is empty; false, with nothing shown, when a wait around the call was
    // given up (its caller says so).
    bool Overview(const QString& Token, QStringList& Lines);

    // The rows of the kind's list in a successful answer; raises when the
    // list is present but is not a JSON array.
    static TPickRows ListRows(int Kind, const nlohmann::ordered_json& Answer);
    static constexpr int OverviewSectionCount = 4;
    // The lines of an overview section: its heading, then the elements of a
    // successful answer (Ok) or the error text, and an empty line.
    static QStringList OverviewSection(int Section, bool Ok, const nlohmann::ordered_json& Answer,
                                       const QString& Error);
    // A section's heading and its underline.
    static QStringList SectionHead(int Section);

private:
    TZevuRavoda NewClient(const QString& Token) const;
};
