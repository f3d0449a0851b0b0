#pragma once
// The large button that edits an integer code field by choosing a row of a
// lookup list: it shows its caption and the text looked up for the current
// code, and a click or a typed letter or digit opens the list's search on
// that code; the chosen row's code is written back into the field. The
// search form is the layer above's (installed behind the controls' hook).
// A form's import of lines reaches it as an ITavrImportLookup.
#include "framework/controls/ControlsState.h"
#include "framework/controls/TavrDBFieldLink.h"
#include "framework/data/TavrAccelObj.h"
#include "framework/data/TavrDBEventPS.h"
#include "framework/data/TavrDBTypes.h"
#include "framework/forms/TavrImportLookup.h"
#include "framework/look/TavrGlassButton.h"

#include <QPointer>
#include <QStringList>

enum TTavrDBLookupShowOption {
    lsoShowCaption = 1,
    lsoShowText = 2,
    lsoUsePicture = 4,
    lsoTextOnButton = 8,
    lsoTextRight = 16,
    lsoDark = 32
};

class TTavrDBLookup : public TTavrGlassButton,
                      public TTavrDBFieldControl,
                      public ITavrImportLookup,
                      public ITavrTemplateControl {
    Q_OBJECT
    Q_INTERFACES(ITavrImportLookup)
    Q_PROPERTY(QString DataField READ DataField WRITE SetDataField)
    Q_PROPERTY(QString LookupField READ LookupField WRITE SetLookupField)
    Q_PROPERTY(QString LookupDisplay READ LookupDisplay WRITE SetLookupDisplay)
    Q_PROPERTY(int LookupShowOptions READ LookupShowOptions WRITE SetLookupShowOptions)
    Q_PROPERTY(QString Separator MEMBER Separator)
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(int TextToRightWidth READ TextToRightWidth WRITE SetTextToRightWidth)
    Q_PROPERTY(qint64 KeyValue READ KeyValue WRITE SetKeyValue)
    Q_PROPERTY(TTavrDBEventProxy* EventProxy READ EventProxy WRITE SetEventProxy)
public:
    using TValidateEvent = std::function<void(QObject* Sender, bool& CanPost)>;

    explicit TTavrDBLookup(QWidget* AOwner = nullptr);

    recType TemplateKind() const override { return recLookup; }
    QString TemplateValue() const override { return QString::number(KeyValue()); }

    TDataSource* LookupSource() const { return FLookupLink.DataSource(); }
    void SetLookupSource(TDataSource* Value);
    QString LookupField() const { return FLookupField; }
    // Names are kept upper-cased.
    void SetLookupField(const QString& Value);
    QString LookupDisplay() const { return FLookupDisplay; }
    void SetLookupDisplay(const QString& Value);
    int LookupShowOptions() const { return FShowOptions; }
    void SetLookupShowOptions(int Value);
    QString Text() const { return FText; }
    // The text shown until a code is looked up (a designed lookup's "?").
    void SetText(const QString& Value);
    int TextToRightWidth() const { return FTextToRightWidth; }
    void SetTextToRightWidth(int Value);
    qint64 KeyValue() const { return FKeyValue; }
    // Stores the code (the field takes it at the next write) and looks up its text.
    void SetKeyValue(qint64 Value) override;
    // Told that the field changed each time the code is written into it.
    TTavrDBEventProxy* EventProxy() const { return FEventProxy; }
    void SetEventProxy(TTavrDBEventProxy* Value) { FEventProxy = Value; }

    // The search on the current code, started by Key (Enter, or a typed
    // letter or digit).
    void Search(QChar Key = QChar(13));
    // The right click: the module of the list shows the record of the code
    // (an object code: the framework's object module).
    void ShowRecord();
    // Only the rounded ends left and right do not react outside their circle.
    bool IsMouseOver(const QPoint& ScreenPos) const override;
    // The form was read: the back colour is the parent's (a panel's or a
    // form's, else the button's own) and the pressed colour a darker shade
    // of it; the cached faces are drawn again.
    void Loaded() override;

    qint64 OldCode = 0;
    int ViewResult = 0;

    // --- the import of lines ---
    QObject* LinkDataSource() const override;
    QString LinkDataField() const override { return DataField(); }
    QString DisplayText() const override { return FText; }
    bool HasLookupSource() const override { return LookupSource() != nullptr; }
    bool HasClickHandler() const override { return bool(OnClick); }
    void CallClickHandler() override { OnClick(this); }
    qint64 CurrentCode() const override { return FKeyValue; }
    // The search on the current code, without the form's click handler; a
    // search that cannot open counts as cancelled.
    void OwnClick() override;
    int SearchResult() const override { return ViewResult; }
    QString Separator = QStringLiteral(";");
    TTavrDBEditMode EditMode = eoAdd | eoAddChild | eoView | eoEdit | eoDelete;
    std::function<void(QObject*)> OnChange, OnComeback, OnTextChange;
    TValidateEvent OnValidate;
    // Replaces the preparation of the search; may start it with another key
    // or over another list.
    std::function<void(QChar& Key, TDataSource*& Source)> OnPrepareView;

protected:
    // The parent's colour changed: the pressed colour follows the back colour.
    bool event(QEvent* event) override;
    void DrawItem(QPainter& Canvas) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The looked-up text of the current code.
    void RefreshText();
    void DarkenPressedColor();
    // What the data view behind the list tells; false when the list is no
    // data connection.
    bool LookupView(TControlsState::TLookupView& View) const;
    // The lookup dataset on the code; false when it has no such record.
    bool Position(qint64 Code) const;
    TDataSet* LookupSet() const;
    // A document open side by side searches over the current connection,
    // the company it is shown for, not the one its list last had.
    void FollowCurrentConnection();
    // The display fields as the snapshot of a search names them: on a
    // designed lookup over a custom list ("COD" second, "CUSTM_..." third)
    // each takes the prefix "CUSTM_".
    QStringList SnapshotNames(const TDataSet& Data) const;

    class TLookupLink : public TDataLink {
    public:
        std::function<void()> OnActive;

    protected:
        void ActiveChanged() override
        {
            if (OnActive)
                OnActive();
        }
    };
    TLookupLink FLookupLink;
    QPointer<TTavrDBEventProxy> FEventProxy;
    QString FLookupField, FLookupDisplay;
    int FShowOptions = 63;
    QString FText;
    int FTextToRightWidth = 0;
    qint64 FKeyValue = 0;
    bool FIsSearchPos = false;
    bool FInActive = false;
};
