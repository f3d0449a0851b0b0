#pragma once
// A grid column's lookup over a data connection: the connection's view is
// positioned on the cell's code and its search form shown beside the cell;
// the chosen row's code goes back to the grid, which writes it to the field.
#include <QtGlobal>

class QWidget;
class TTavrDBColumn;

// True with Key set to the chosen row's code; false when nothing was chosen
// or the column's source is no data connection with a view.
bool ChooseThroughConnection(TTavrDBColumn* Column, QWidget* Control, qint64& Key);
