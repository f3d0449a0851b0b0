// Click connections, for the check's own test.
void TPlanted::Build()
{
    // With this as the context object, Qt drops the connection when this is destroyed, so the
    // lambda cannot run on a dead pointer.
    connect(BOk, &QAbstractButton::clicked, this, [this] { BOkClick(); });
    QObject::connect(BCancel, &QPushButton::clicked, this, &TPlanted::Cancel);
    QObject::connect(Arrow(PMove, a.Type, a.X),
                     &QToolButton::clicked, this, [this] { Step(); });
    ConnectGuarded(BSave, &QAbstractButton::clicked, this, [this] { BSaveClick(); });
    // A null method matches whatever slot or lambda of this receiver is connected to the signal;
    // connections to other receivers stay.
    disconnect(BSave, &QAbstractButton::clicked, this, nullptr);
    connect(BEdit, &QAbstractButton::toggled, this, [this] { Edit(); });
    // connect(BOld, &QAbstractButton::clicked, this, [this] { Old(); });
    Trace("connect(BText, &QAbstractButton::clicked, this, Text)");
    // The calendar's clicked carries the date, where a button's carries the checked state.
    connect(Calendar, &QCalendarWidget::clicked, this, [this](QDate d) { Pick(d); });
    reconnect(BOther, &QAbstractButton::clicked);
    // The SIGNAL and SLOT form is matched by text at run time: a wrong name compiles and then
    // fails with a warning.
    connect(BHelp, SIGNAL(clicked()), this, SLOT(Help()));
    connect(BPick, qOverload<bool>(&QAbstractButton::clicked), this, &TPlanted::Pick);
    connect(BNext, QOverload<bool>::of(&QPushButton::clicked), this, &TPlanted::Next);
    connect(BOld, SIGNAL(toggled(bool)), this, SLOT(Old()));
    connect(List, &QListWidget::itemClicked, this, [this] { Pick(); });
    connect(Tree, &QTreeWidget::itemDoubleClicked, this, &TPlanted::Open);
    // triggered comes from the user or trigger(), not from setChecked(), which emits toggled.
    connect(Item, &QAction::triggered, this, [this] { Run(); });
    connect(Menu, SIGNAL(triggered(QAction*)), this, SLOT(Run(QAction*)));
    Menu->addAction(QStringLiteral("Culoare"), this, [this] { Color(); });
    Menu->addAction(Icon, QStringLiteral("Copy"), this, &TPlanted::Copy);
    Menu->addAction(QStringLiteral("Paste"), this, SLOT(Paste()));
    // addAction returns the new action, which the menu owns, so it can serve as the sender at
    // once.
    ConnectGuarded(Menu->addAction(QStringLiteral("Undo")), &QAction::triggered, this, [this] { Undo(); });
    Menu->addAction(Icon, QStringLiteral("[x]"));
    connect(Item, &QAction::hovered, this, [this] { Hint(); });
    connect(List, &QListWidget::itemSelectionChanged, this, [this] { Pick(); });
    // activated reports a choice by the user, even of the same item; currentIndexChanged below
    // also follows changes made by the program.
    connect(Combo, qOverload<int>(&QComboBox::activated), this, [this] { Pick(); });
    connect(Combo, &QComboBox::currentIndexChanged, this, [this] { Pick(); });
    connect(Calendar, &QCalendarWidget::activated, this, &TPlanted::Pick);
    connect(Shortcut, SIGNAL(activated()), this, SLOT(Run()));
    ConnectGuarded(Shortcut, &QShortcut::activated, this, [this] { Run(); });
    connect(Group, &QButtonGroup::idClicked, this, [this](int id) { Align(id); });
    // In an exclusive group one choice toggles two buttons, so Align runs for the id switched off
    // as well as the one switched on.
    connect(Group, &QButtonGroup::idToggled, this, [this](int id, bool on) { Align(id); });
    connect(Edit, &QLineEdit::textEdited, this, [this] { Edited(); });
    // Unlike textEdited above, textChanged also fires after setText().
    connect(Edit, &QLineEdit::textChanged, this, [this] { Edited(); });
    connect(Edit, &QLineEdit::returnPressed, this, &TPlanted::Run);
    // Return emits editingFinished after returnPressed, so that key runs both Run and Edited.
    connect(Edit, &QLineEdit::editingFinished, this, [this] { Edited(); });
    ConnectGuarded(Check, &QCheckBox::toggled, this, [this](bool on) { Edit(on); });
    connect(List, &QListWidget::currentRowChanged, this, [this] { Pick(); });
    connect(Spin, &QSpinBox::valueChanged, this, &TPlanted::Margin);
    connect(Memo, SIGNAL(textChanged()), this, SLOT(Edited()));
    connect(Grid, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { Menu(at); });
    connect(Menu, &QMenu::aboutToShow, this, [this] { Plan(); });
    connect(Timer, &QTimer::timeout, this, [this] { Tick(); });
    connect(Timer, SIGNAL(timeout()), this, SLOT(Tick()));
    ConnectGuarded(Timer, &QTimer::timeout, this, [this] { Tick(); });
    connect(Dialog, &QDialog::finished, &Loop, &QEventLoop::quit);
}
