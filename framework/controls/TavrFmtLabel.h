#pragma once
// The notice and banner label. Its caption is parsed and drawn again at every
// paint; it keeps no model. Markers (other meanings than the caption
// label's):
//     $n style: 0 plain, 1 italic, 2 bold, 3 bold italic (others: unchanged)
//     &n font size n points (clamped)     @n colour n of FmtLabelColor (0..36)
//     %  shadow on/off                    carriage return: a new row
//     \  before "$", "%", "&" or "@": that character as text; else itself
// Runs of a row stand on one baseline; rows follow each other by their
// ascent. The label grows to fit and places itself in its parent by Align.
#include "platform/Colors.h"

#include <QFont>
#include <QLabel>
#include <vector>

enum TTavrAlign { alMNone, alMTop, alMBottom, alMLeft, alMRight, alMCenter };

struct TFmtRun {
    QString Text;
    QFont Font;
    TColor Color;
    bool Shadow;
};
using TFmtRow = std::vector<TFmtRun>;

// The colour of a table row (0..36): the sixteen basic colours, then the
// system colours 0 to 20; false outside the table.
bool FmtLabelColor(int Row, TColor& Color);

// The rows and runs of Caption, starting from Font in Color.
std::vector<TFmtRow> ParseFmtCaption(const QString& Caption, const QFont& Font, TColor Color);

class TTavrFmtLabel : public QLabel {
    Q_OBJECT
    Q_PROPERTY(int Align READ Align WRITE SetAlign)
    Q_PROPERTY(int ShadowColor READ ShadowColor WRITE SetShadowColor)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)

public:
    explicit TTavrFmtLabel(QWidget* Owner);

    int Align() const { return FAlign; }
    void SetAlign(int Value);
    TColor ShadowColor() const { return FShadowColor; }
    void SetShadowColor(TColor Value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    // Normalises the font size as a loaded form does.
    void Loaded();

    // The shadow colour a stored form leaves out (it is the stored default).
    static constexpr TColor StoredDefaultShadowColor = 8421504;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int FAlign = alMNone;
    TColor FShadowColor = clBtnShadow;
    bool FTransparent = false;
    bool FAcces = true;
};
