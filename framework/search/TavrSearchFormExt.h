#pragma once
// TTavrSFormExt: the working list of a Detailed data view. It shares the
// generic search form's list, filter row, filtering, delete and settings
// store, but lives inside or over the application's main window (or covers
// the screen modally when no control is given), opens the record on Enter
// and double click instead of choosing it, and carries a toolbar: add,
// details, delete by record rules, navigator, modification log, up to three
// host buttons, the document service, and the developers' view marks.
#include "framework/search/TavrSearchForm.h"

#include <QHash>
#include <typeinfo>

class QAction;
class QCheckBox;
class TTavrDBColumn;
class TTavrMainWnd;
class TTavrPaperPanel;

// What the log hook is told: let the host point the log at another field
// of the row (index of the field holding the record's code).
using TBeforeLog = std::function<void(int& ColCodunic)>;

class TTavrSFormExt : public TTavrSForm {
    Q_OBJECT
public:
    explicit TTavrSFormExt(QWidget* AOwner = nullptr);
    ~TTavrSFormExt() override;

    void MarkMaximized() override { FMaximized = true; }
    // The extended list form itself, not a form of a class derived from it.
    bool CurrentOnFocus() const override { return typeid(*this) == typeid(TTavrSFormExt); }

    // 0 for a form shown inside or over a window, else the modal result.
    int ShowForm(QWidget* Control, int Width, int Height) override;
    void AddCustomizers() override;
    void EnableButtons() override;
    void DisableButtons() override;
    void SetEditPos() override;
    void ReadChild() override;
    void WriteChild() override;
    void BlockControls() override;
    // The list keeps no documents side by side: its filter line stays.
    void MultiCaption() override {}
    void SetBaseColors(TColor Value) override;
    // Shows "BSpecial" + Ind; with Menu the hint also becomes the first item
    // of the form's menu (once per hint).
    using TTavrSForm::MakeSpecialBtn;
    void MakeSpecialBtn(int Ind, const QString& aHint, const std::function<void()>& aClickProcedure, bool Menu,
                        int BtnKind, int Glyphs);

    void GridEnterKey(QChar& Key) override;
    // A double click below the rows adds, on a row opens it.
    void GridDblClickAt(int X);
    void BAdaugClick() override;
    void BEditClick() override;
    void BCloseClick() override;
    void BDeleteClick();
    void CloseForm();
    void BMaxClick();
    void BMinClick();
    void BLogClick();
    void BNavClick();
    void BZerivOzozClick();
    void BMarkClick();
    void BUnmarkClick();
    // A window list closes itself; its stored settings go at that close.
    void ResetConfig() override;

    TBeforeLog BeforeLog;
    // The first field's name in capitals, as the buttons last saw it.
    QString FldZero;
    bool FModalShow = false;
    bool FMaximized = false;
    bool PGTester = false;
    // The action a host was running when the form showed (marks name it).
    QPointer<QAction> Action;

    // Toolbar, BDelete and BTestViews are the generic form's, placed here.
    TPanel *Panel2 = nullptr, *PTester = nullptr, *PLeft = nullptr;
    TTavrGlassButton *BMAx = nullptr, *BMin = nullptr, *BNav = nullptr, *BLog = nullptr, *BMark = nullptr,
                     *BUnmark = nullptr, *BZerivOzoz = nullptr;
    TTavrTouchButton *BSpecial2 = nullptr, *BSpecial3 = nullptr;
    QCheckBox* BQA = nullptr;
    TTavrPaperPanel* TavrPaperPanel1 = nullptr;

protected:
    void FormShow() override;
    void DoHide() override;
    void GridDoFiltrare() override;
    TColor SQLModeFilterColor() const override { return FilterColor; }
    void TitleDoubleClick() override;
    void LayoutClient(QRect Client) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void BuildExtControls();
    void BuildMenu();
    // The record rule of the delete button.
    bool CanDeleteCurrent() const;
    void BaseDSRecordChanged();
    // Keeps the form inside its host's free area.
    void FitToHost();
    // The host's free area in the form's coordinate system.
    QRect HostArea() const;
    TTavrMainWnd* OwnerMainWnd() const;
    void Mark(bool Tested);
    // The list ordered again by Column, in the way it had.
    void ResortBy(TTavrDBColumn* Column);
    // A window form at its close: the props forget it and its shared view goes.
    void ReleaseView();
    void WriteTestScript();

    QHash<QWidget*, bool> FSavedEnabled;
    QPointer<TTavrDBDataViewProps> FProps;
    QPointer<TDataSet> FLiveView;
};
