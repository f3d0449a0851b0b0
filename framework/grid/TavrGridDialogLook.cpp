/*
 * Recolours the input widgets of a form through their palettes, with one field colour picked by
 * the theme mode and text colours computed to contrast with that field or with the form's own
 * colour. It reaches the child widgets that exist at the time of the call; ones created later keep
 * their colours.
 */
#include "framework/grid/TavrGridDialogLook.h"

#include "framework/core/TavrColorLightness.h"
#include "framework/forms/TavrForms.h"
#include "framework/look/TavrGlassButton.h"
#include "framework/look/TavrTheme.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

void ThemeDialogInputs(TTavrForm* form)
{
    const bool dark = ThemeMode() == TTavrThemeMode::Dark;
    const TColor field = dark ? RGB(60, 63, 65) : TColor(clWindow);
    const QColor fieldText = ToQColor(ContrastTextColor(ColorToRGB(field)));
    const QColor formText = ToQColor(ContrastTextColor(ColorToRGB(form->Color())));
    // The search is recursive, so the line edit inside an editable combo box is matched as well.
    for (QWidget* w : form->findChildren<QWidget*>()) {
        QPalette p = w->palette();
        if (qobject_cast<QAbstractItemView*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
            qobject_cast<QPlainTextEdit*>(w)) {
            // The disabled group is left out: a disabled field gets the new background below but
            // keeps the text colour its palette already had.
            for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
                p.setColor(g, QPalette::Base, ToQColor(field));
                p.setColor(g, QPalette::Text, fieldText);
                p.setColor(g, QPalette::ButtonText, fieldText);
                p.setColor(g, QPalette::WindowText, fieldText);
                p.setColor(g, QPalette::Button, ToQColor(field));
            }
            p.setColor(QPalette::Disabled, QPalette::Base, ToQColor(field));
        } else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w) || qobject_cast<QGroupBox*>(w)) {
            // These captions stand on the form itself, so they contrast with its colour and not
            // with the field's.
            p.setColor(QPalette::WindowText, formText);
            p.setColor(QPalette::ButtonText, formText);
            p.setColor(QPalette::Base, ToQColor(field));
            p.setColor(QPalette::Text, fieldText);
        } else if (qobject_cast<TTavrGlassButton*>(w)) {
            // The plate is light until the button knows it; the button turns
            // the text light itself on a dark plate.
            p.setColor(QPalette::ButtonText, Qt::black);
        } else
            continue;
        w->setPalette(p);
    }
}
