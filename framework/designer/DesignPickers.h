#pragma once
// The binding pickers of the design surface: beside the inspector row being
// edited they offer the data sources a designed form declares, the fields of
// a data source, the lookup sources (the 21 standard ones, the company's
// custom documents and the ERP's document forms), the key field and the
// display columns of a lookup source. Each answers the chosen value, or the
// current one when the operator cancels. The kind of the chosen lookup
// source (1 to 21 standard, 101 to 999 a document type, 1000 and above a
// custom document) is kept in LookupTag for the other lookup pickers.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QWidget;
class TDataSet;
class TDataSource;
class TTavrDBEditForm;
class TTavrListDlg;

// The candidates of a display list: the current columns the source has (in
// Value's order, ticked), then the source's other fields (upper-cased,
// unticked, in the source's order).
QList<QPair<QString, bool>> LookupDisplayCandidates(const QString& Value, const QStringList& SourceFields);
// The number after "DCCUST_" in the upper-cased value, 0 for none.
int CustomLookupNumber(const QString& Value);

class TDesignPickers {
public:
    explicit TDesignPickers(TTavrDBEditForm* Form) : SourceFrm(Form) {}

    TTavrDBEditForm* SourceFrm;
    // Shows a pick list at the anchor, answers the chosen index or -1.
    std::function<int(TTavrListDlg& List, QWidget* Anchor)> RunList;
    // Shows the candidates to tick and order; answers the ticked names in
    // order, or false when cancelled. Unset: the select-and-reorder dialog.
    std::function<bool(const QString& Caption, const QList<QPair<QString, bool>>& Items, QStringList& Ticked)>
        SelectAndOrder;

    // Whether the last picker took an answer: false when the operator
    // cancelled or there was nothing to offer (the current value came back).
    bool Chosen = false;

    TDataSource* SetDatasource(TDataSource* OldDS, const QString& Value, QWidget* B, int Tag);
    QString SetField(const QString& Source, const QString& Value, QWidget* B);
    TDataSource* SetLookupSource(TDataSource* OldLS, const QString& Value, QWidget* B, int& LookupTag);
    QString GetLookupField(int LookupTag) const;
    QString SetLookupField(const QString& Source, const QString& Value, QWidget* B, int LookupTag);
    QString SetLookupDisplay(const QString& Source, const QString& Value, QWidget* B, int LookupTag);

    // The data source of DSDesignList named Name (any case), or nullptr.
    TDataSource* DesignSource(const QString& Name) const;
    // The field names of a lookup source's columns (empty when it has none).
    QStringList LookupColumns(const QString& Source, int LookupTag) const;

private:
    int Run(TTavrListDlg& List, QWidget* Anchor) const;
};
