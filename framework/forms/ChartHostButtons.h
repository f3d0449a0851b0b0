#pragma once
// The title strip of the chart hosts: a panel along the top with glass
// buttons placed from the right.
class QString;
class QWidget;
class TPanel;
class TTavrGlassButton;

TPanel* MakeChartHostStrip(QWidget* Form);
TTavrGlassButton* MakeChartHostButton(TPanel* Strip, const char* Name, int Kind, const QString& Caption,
                                      const QString& Hint, bool Left = false);
// Combo boxes and number fields whose text the theme made as light (or as
// dark) as their field get a text colour that reads on it.
void MakeFieldsReadable(QWidget* Root);
