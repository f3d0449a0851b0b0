#include "app/EditorControls.h"

#include "framework/look/Panel.h"
#include "framework/look/TavrButtonKinds.h"
#include "framework/look/TavrButtonPictures.h"
#include "framework/look/TavrGraphic.h"

#include <QCheckBox>
#include <QComboBox>
#include <QIcon>
#include <QPixmap>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace {

// The first cell of a kind's picture strip.
QIcon KindIcon(const QString& Kind)
{
    const int kind = ButtonKindFromName(Kind);
    if (kind < 0)
        return {};
    const TGraphicPtr picture = KindPicture(kind);
    if (!picture)
        return {};
    const QImage strip = picture->Image(2.0);
    const int cells = qMax(1, KindPictureCells(kind));
    QImage first = strip.copy(0, 0, strip.width() / cells, strip.height());
    first.setDevicePixelRatio(2.0);
    return QIcon(QPixmap::fromImage(first));
}

} // namespace

QWidget* NewPanel(QWidget* Parent, const QString& Name, int BorderWidth, bool ShowCaption)
{
    auto* panel = new TPanel(Parent);
    panel->setObjectName(Name);
    panel->SetBevelOuter(bvNone);
    panel->SetBorderWidth(BorderWidth);
    panel->SetShowCaption(ShowCaption);
    panel->SetAlignment(taLeftJustify);
    return panel;
}

void AlignRight(QWidget* Control) { SetControlAlign(Control, alRight); }

QWidget* NewLabel(QWidget* Parent, const QString& Name, const QString& Caption, int Width, bool WordWrap)
{
    auto* label = new QLabel(Caption, Parent);
    label->setObjectName(Name);
    label->setWordWrap(WordWrap);
    label->setAlignment(Qt::AlignLeft | (WordWrap ? Qt::AlignTop : Qt::AlignVCenter));
    const int height = WordWrap ? 2 * label->fontMetrics().lineSpacing() + 2 : label->sizeHint().height();
    label->resize(Width > 0 ? Width : label->sizeHint().width(), height);
    return label;
}

QWidget* NewEdit(QWidget* Parent, const QString& Name, int Width, const TControlEvent& OnChange)
{
    auto* edit = new QLineEdit(Parent);
    edit->setObjectName(Name);
    // A colour of its own, which the theme maps with its text.
    edit->setAutoFillBackground(true);
    edit->resize(Width, 23);
    if (OnChange)
        QObject::connect(edit, &QLineEdit::textChanged, edit, [edit, OnChange] { OnChange(edit); });
    return edit;
}

QWidget* NewCheckBox(QWidget* Parent, const QString& Name, const QString& Caption, const TControlEvent& OnClick)
{
    auto* box = new QCheckBox(Caption, Parent);
    box->setObjectName(Name);
    box->resize(qMax(60, box->sizeHint().width()), 23);
    if (OnClick)
        QObject::connect(box, &QCheckBox::toggled, box, [box, OnClick] { OnClick(box); });
    return box;
}

QWidget* NewComboList(QWidget* Parent, const QString& Name, const QStringList& Items, int Width,
                      const TControlEvent& OnChange)
{
    auto* combo = new QComboBox(Parent);
    combo->setObjectName(Name);
    combo->setAutoFillBackground(true);
    combo->setEditable(false);
    combo->addItems(Items);
    combo->setCurrentIndex(-1);
    combo->resize(Width, 23);
    if (OnChange)
        QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [combo, OnChange] { OnChange(combo); });
    return combo;
}

QWidget* NewButton(QWidget* Parent, const QString& Name, const QString& Caption, const QString& Kind, int Width,
                   int Height, const TControlEvent& OnClick, int Tag, bool CaptionVisible)
{
    auto* button = new QPushButton(Caption, Parent);
    button->setObjectName(Name);
    button->setProperty("Tag", Tag);
    const QIcon icon = Kind.isEmpty() ? QIcon() : KindIcon(Kind);
    button->setIcon(icon);
    // Without its picture a button shows its caption, so that it never stands empty.
    if (!CaptionVisible && !icon.isNull())
        button->setText(QString());
    button->resize(Width, Height);
    button->setAutoDefault(false);
    if (OnClick)
        QObject::connect(button, &QPushButton::clicked, button, [button, OnClick] { OnClick(button); });
    return button;
}

QWidget* NewMemo(QWidget* Parent, const QString& Name)
{
    auto* memo = new QPlainTextEdit(Parent);
    memo->setObjectName(Name);
    memo->setAutoFillBackground(true);
    memo->setReadOnly(true);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setFrameShape(QFrame::NoFrame);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont font(QStringLiteral("Consolas"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPixelSize(12);
    memo->setFont(font);
    return memo;
}

QWidget* NewPageControl(QWidget* Parent, const QString& Name)
{
    auto* pages = new QTabWidget(Parent);
    pages->setObjectName(Name);
    return pages;
}

QWidget* AddSheet(QWidget* Pages, const QString& Name, const QString& Caption)
{
    auto* pages = qobject_cast<QTabWidget*>(Pages);
    auto* sheet = new QWidget(Pages);
    sheet->setObjectName(Name);
    if (pages)
        pages->addTab(sheet, Caption);
    return sheet;
}

int PageCount(const QWidget* Pages)
{
    auto* pages = qobject_cast<const QTabWidget*>(Pages);
    return pages ? pages->count() : 0;
}

void SetActivePage(QWidget* Pages, int Index)
{
    if (auto* pages = qobject_cast<QTabWidget*>(Pages))
        pages->setCurrentIndex(Index);
}

QWidget* NewRadio(QWidget* Parent, const QString& Name, const QString& Caption, const TControlEvent& OnClick)
{
    auto* radio = new QRadioButton(Caption, Parent);
    radio->setObjectName(Name);
    if (OnClick)
        QObject::connect(radio, &QRadioButton::clicked, radio, [radio, OnClick] { OnClick(radio); });
    return radio;
}

QWidget* FindControl(const QWidget* Form, const QString& Name)
{
    if (!Form || Name.isEmpty())
        return nullptr;
    for (QWidget* child : Form->findChildren<QWidget*>())
        if (child->objectName().compare(Name, Qt::CaseInsensitive) == 0)
            return child;
    return nullptr;
}

QString ControlText(const QWidget* Control)
{
    if (auto* edit = qobject_cast<const QLineEdit*>(Control))
        return edit->text();
    if (auto* memo = qobject_cast<const QPlainTextEdit*>(Control))
        return memo->toPlainText();
    if (auto* button = qobject_cast<const QAbstractButton*>(Control))
        return button->text();
    if (auto* label = qobject_cast<const QLabel*>(Control))
        return label->text();
    if (auto* combo = qobject_cast<const QComboBox*>(Control))
        return combo->currentText();
    if (auto* panel = qobject_cast<const TPanel*>(Control))
        return panel->Caption();
    return QString();
}

void SetControlText(QWidget* Control, const QString& Text)
{
    if (auto* edit = qobject_cast<QLineEdit*>(Control))
        edit->setText(Text);
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(Control))
        memo->setPlainText(Text);
    else if (auto* button = qobject_cast<QAbstractButton*>(Control))
        button->setText(Text);
    else if (auto* label = qobject_cast<QLabel*>(Control))
        label->setText(Text);
    else if (auto* panel = qobject_cast<TPanel*>(Control))
        panel->SetCaption(Text);
}

bool ControlChecked(const QWidget* Control)
{
    auto* button = qobject_cast<const QAbstractButton*>(Control);
    return button && button->isChecked();
}

void SetControlChecked(QWidget* Control, bool Checked)
{
    if (auto* button = qobject_cast<QAbstractButton*>(Control))
        button->setChecked(Checked);
}

int ControlItemIndex(const QWidget* Control)
{
    auto* combo = qobject_cast<const QComboBox*>(Control);
    return combo ? combo->currentIndex() : -1;
}

void SetControlItemIndex(QWidget* Control, int Index)
{
    if (auto* combo = qobject_cast<QComboBox*>(Control))
        combo->setCurrentIndex(Index >= 0 && Index < combo->count() ? Index : -1);
}

int ControlTag(const QWidget* Control) { return Control ? Control->property("Tag").toInt() : 0; }

void SetPasswordChar(QWidget* Edit, bool Hidden)
{
    if (auto* edit = qobject_cast<QLineEdit*>(Edit))
        edit->setEchoMode(Hidden ? QLineEdit::Password : QLineEdit::Normal);
}

bool PasswordHidden(const QWidget* Edit)
{
    auto* edit = qobject_cast<const QLineEdit*>(Edit);
    return edit && edit->echoMode() == QLineEdit::Password;
}

void SetHint(QWidget* Control, const QString& Hint) { Control->setToolTip(Hint); }

void ClickControl(QWidget* Control)
{
    if (auto* button = qobject_cast<QAbstractButton*>(Control))
        button->click();
}
