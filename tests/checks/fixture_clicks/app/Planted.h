// A header's click connection, for the check's own test.
inline void Wire(TLabel* label, TForm* form)
{
    connect(label, &TLabel::Clicked, form, [form] { form->Run(); });
}
