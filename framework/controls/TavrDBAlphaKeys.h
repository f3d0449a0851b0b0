#pragma once
// The on-screen keyboard bound to a dataset field: the pad follows the
// field's type (numbers, dates, text), dates and times are written into the
// field itself, and a date outside the working month is refused where the
// edit asks for that. Without a data source it is the search forms' bar
// over a list and its filter row.
#include "framework/controls/TavrAlphaKeys.h"

class TField;

class TFrmDBAlphaKeys : public TFrmAlphaKeys {
    Q_OBJECT
public:
    explicit TFrmDBAlphaKeys(QWidget* AOwner = nullptr);

    // The modal result, or 0 when the dataset is not being edited.
    static int ExecuteDB(bool Parola, int aCazCuloare, QWidget* aAlignControl, QWidget* aFilterControl,
                         TDataSource* aDataSource, const QString& aDataField, QString& aDataText, QWidget* aForm,
                         bool CereOra, const QString& Capt, std::function<void(QWidget*)> OnSelectProc);

    void AfterFilterEnter() override;
    void SelectGrid() override;
    void SelectFilter() override;
    void FindInGrid() override;
    void SortFromFilter() override;

protected:
    void PrepareFieldBound() override;
    void EnterPressed() override;
    void TypeChar(QChar Ch) override;

private:
    // The list takes the highlight, the filter row its own colour (or the
    // other way round).
    void Highlight(bool OnGrid);
    TField* BoundField() const;
    // The date must lie in the working month for an edit that asks so.
    bool DateAllowed(const QDate& Date) const;
};
