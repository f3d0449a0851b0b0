#pragma once
// What the form tests stand in for: the designer's tool, whose work the
// forms only ask for through their interface. The controls of the layers
// above are the real ones.
#include "framework/controls/TavrDBButtons.h"
#include "framework/controls/TavrDBDefNavigatorToolbar.h"
#include "framework/controls/TavrDBLookup.h"
#include "framework/look/TavrGlassButton.h"
#include "framework/look/TavrPaintedPanel.h"
#include "platform/Component.h"

// A button with its caption, as a design finds it on a form.
template <class TButton>
TButton* Captioned(TButton* button, const QString& caption)
{
    button->setText(caption);
    return button;
}

inline TTavrGlassButton* GlassButton(const QString& caption, QWidget* parent)
{
    return Captioned(new TTavrGlassButton(parent), caption);
}

// The designer's tool as the forms know it (FormsState.MakeDesignTool): it
// makes the controls of added rows that Maker makes (none without), applies
// the caption, colour and geometry a row marks to labels and buttons, and
// records each handled control's row, so the tests see which rows reach
// which controls in which order.
#include "framework/forms/FormsState.h"
#include "framework/forms/TavrFormDesign.h"
#include "platform/ControlColors.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"

#include <QAbstractButton>
#include <QLabel>

class TStandInDesignTool : public ITavrDesignTool {
public:
    TStandInDesignTool(TMemTable* Source, TMemTable* Dest, std::function<QWidget*(int, QWidget*)> Maker)
        : FSource(Source), FDest(Dest), FMaker(std::move(Maker))
    {
    }
    QWidget* NewControl(int Tip, QWidget* Parent, const QString&) override
    {
        QWidget* w = FMaker ? FMaker(Tip, Parent) : nullptr;
        if (w)
            SetComponentTag(w, Tip);
        return w;
    }
    void InitControl(int Tip, QWidget* Control) override
    {
        const auto& f = FSource->Fields();
        const int mask = f[dcNULL]->AsInteger();
        auto marked = [&](int c) { return DesignColumnApplies(Tip, c) && (mask & (1 << (c - dcParentName))); };
        QVariantList row;
        for (int c = 0; c < DesignColumnCount; ++c)
            row.append(c < dcParentName ? f[c]->Value() : QVariant());
        FDest->AppendRecord(row);
        if (marked(dcCaption)) {
            if (auto* l = qobject_cast<QLabel*>(Control))
                l->setText(f[dcCaption]->AsString());
            else if (auto* b = qobject_cast<QAbstractButton*>(Control))
                b->setText(f[dcCaption]->AsString());
        }
        if (marked(dcColor))
            SetControlColor(Control, f[dcColor]->AsInteger());
        QRect r = Control->geometry();
        if (marked(dcLeft))
            r.moveLeft(f[dcLeft]->AsInteger());
        if (marked(dcTop))
            r.moveTop(f[dcTop]->AsInteger());
        if (marked(dcWidth))
            r.setWidth(f[dcWidth]->AsInteger());
        if (marked(dcHeight))
            r.setHeight(f[dcHeight]->AsInteger());
        Control->setGeometry(r);
    }
    void CreateGridColums(QWidget*) override {}

private:
    TMemTable* FSource;
    TMemTable* FDest;
    std::function<QWidget*(int, QWidget*)> FMaker;
};

// Installs the stand-in tool, with a maker of added controls when given.
inline void UseStandInDesignTool(std::function<QWidget*(int, QWidget*)> Maker = nullptr)
{
    FormsState.MakeDesignTool = [Maker](TTavrDBEditForm&, TMemTable*, TMemTable* Source, TMemTable* Dest,
                                        bool) -> std::unique_ptr<ITavrDesignTool> {
        return std::make_unique<TStandInDesignTool>(Source, Dest, Maker);
    };
}
