#pragma once
// InitFormsUnit: the form framework's start-up. It tells the title bar of
// the look layer which windows are framework forms, what their design colour
// is and where a form class's new colour goes, and lends the core's message
// dialog and trace window the title form's bar and moving.
void InitFormsUnit();
