/*
 * Works out which window or module a component belongs to, and from that the names its texts are
 * filed and looked up under. OwnerForm narrows ComponentOwner's answer to a translatable form,
 * while the two name functions treat search forms apart. TLanguageScope swaps the global
 * CurrentLanguage, so reads made inside it see the other language.
 */
#include "framework/transedit/TransEditNames.h"

#include "framework/data/TavrDBDataModule.h"
#include "framework/forms/TavrDBSearchBaseForm.h"
#include "framework/forms/TavrFormTranslation.h"
#include "framework/forms/TavrWindows.h"
#include "framework/translation/TavrLanguage.h"

#include <QCoreApplication>
#include <QWidget>

QObject* ComponentOwner(const QObject* Comp)
{
    if (!Comp)
        return nullptr;
    if (auto* widget = qobject_cast<const QWidget*>(Comp)) {
        if (!widget->isWindow())
            return widget->window();
        if (qobject_cast<const TTavrMainWnd*>(widget))
            return QCoreApplication::instance();
        return widget->parentWidget() ? widget->parentWidget()->window() : nullptr;
    }
    // Not a widget, an action for instance: the nearest widget above it decides, and with none the
    // direct parent is the answer.
    for (QObject* p = Comp->parent(); p; p = p->parent())
        if (auto* widget = qobject_cast<QWidget*>(p))
            return widget->window();
    return Comp->parent();
}

ITavrTranslatableForm* OwnerForm(const QObject* Comp) { return TranslatableForm(ComponentOwner(Comp)); }

QString TranslationFileName(const QObject* FormOrModule)
{
    if (auto* search = qobject_cast<const TTavrDBSearchBaseForm*>(FormOrModule)) {
        // A search form without a view, or whose view has no module, yields an empty name.
        const TTavrDBModule* module = search->View() ? search->View()->ViewModule() : nullptr;
        return module ? module->Name() : QString();
    }
    return FormOrModule ? FormOrModule->objectName() : QString();
}

QString CaptionKey(const QObject* FormOrModule)
{
    if (auto* search = qobject_cast<const TTavrDBSearchBaseForm*>(FormOrModule))
        return search->Info() ? search->Info()->objectName() : QString();
    return FormOrModule ? FormOrModule->objectName() : QString();
}

TLanguageScope::TLanguageScope(const QString& Language) : FSaved(CurrentLanguage) { CurrentLanguage = Language; }

TLanguageScope::~TLanguageScope() { CurrentLanguage = FSaved; }
