#pragma once
// The pick-list filled from a dataset: every time it is shown it lists one
// item per record of its lookup source, the text of LookupDisplay, and keeps
// the record's code from LookupField. The lookup dataset is left on the
// record it was on, and a lookup source that is destroyed is let go.
#include "framework/controls/TavrListDlg.h"
#include "platform/dataset/DataSource.h"

#include <QPointer>

class TTavrDBListDlgItem : public TTavrListDlgItem {
public:
    qint64 Cod = 0;
};

// A link that reports its activity changes with the dataset as sender.
class TTavrDBLookupDataLink : public TDataLink {
public:
    std::function<void(TDataSet* Sender)> FOnActiveChanged;

protected:
    void ActiveChanged() override;
};

class TTavrDBListDlg : public TTavrListDlg {
    Q_OBJECT
    Q_PROPERTY(QString LookupField MEMBER LookupField)
    Q_PROPERTY(QString LookupDisplay MEMBER LookupDisplay)
public:
    explicit TTavrDBListDlg(QObject* AOwner = nullptr);
    ~TTavrDBListDlg() override;

    TDataSource* LookupSource() const { return FLookupSource; }
    void SetLookupSource(TDataSource* Value);

    int Execute(QWidget* AControl, int aWidth = 0, int aDefaultRowHeight = 0) override;
    int ExecutePoint(QPoint APoint) override;

    QString LookupField;
    QString LookupDisplay;

private:
    // The items again from the lookup dataset (when source, dataset and
    // LookupField are all set).
    void Fill();

    QPointer<TDataSource> FLookupSource;
    TTavrDBLookupDataLink FDataSetState;
};
