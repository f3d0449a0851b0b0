# Runs one of the checks on the fixture tree, whose faults are known, and
# fails unless the check fails naming exactly those faults.
#   cmake -DCHECK=<Layering|UnitIndex|BindingCaptures|CatchBlocks|ProcessState|HookTable|PublishedNames|LocaleCalls|GuardedClicks> -P CheckerTest.cmake
cmake_minimum_required(VERSION 3.25)
set(fixture ${CMAKE_CURRENT_LIST_DIR}/fixture)
if(CHECK STREQUAL "Layering")
  set(expected
    "left/Left.cpp includes right/Right.h: right is not below left"
    "right/Right.h includes top/Top.h: top is not below right"
    "left/Left.h includes ../right/Right.h: a relative path, not one from the project root"
    "left/Left.h includes ./LeftState.h: a relative path, not one from the project root")
elseif(CHECK STREQUAL "PublishedNames")
  set(fixture ${CMAKE_CURRENT_LIST_DIR}/fixture_names)
  set(expected
    "called by its name: Refresh (framework/lib/Lib.cpp)"
    "called by its name: Reload (framework/lib/Names.cpp)"
    "called by its name: Redraw (framework/lib/Names.cpp)"
    "called by its name through slot (framework/lib/Names.cpp)"
    "read, but nothing declares or sets it: Shade (framework/lib/Names.cpp)"
    "set, but nothing declares or reads it: Colur (framework/lib/Lib.cpp)"
    "read, but nothing declares or sets it: Tagg (framework/lib/Lib.cpp)"
    "a Tag by its name (framework/lib/Lib.cpp), to be reached through ComponentTag or SetComponentTag"
    "called by its name through method (framework/lib/Names.cpp)"
    "passed to a wrapper, but no class declares it: Colr (framework/lib/Names.cpp)"
    "read, but nothing declares or sets it: Tagged (framework/lib/Names.cpp)"
    "named through picked, which holds no name this check can follow (framework/lib/Names.cpp)"
    "no class with a meta-object of its own is named Missing (framework/lib/Names.cpp)"
    "no class with a meta-object of its own is named TAlsoLost (framework/lib/Names.cpp)"
    "no class with a meta-object of its own is named TLost (framework/lib/Names.cpp)"
    "no class with a meta-object of its own is named Plain (framework/lib/Names.cpp)"
    "no class with a meta-object of its own is named QObjekt (framework/lib/Names.cpp)"
    "no class with a meta-object of its own is named TGone (framework/lib/Names.cpp)"
    "no class with a meta-object of its own is named Vanished (framework/lib/Names.cpp)"
    "no class with a meta-object of its own is named TavrCompared (framework/lib/Names.cpp)"
    "a class of a library above or beside named in a string: TTavrPlanted (declared in framework/upper, named in framework/lib/Names.cpp)"
    # Every shape of a class name, judged by the library that declares the class.
    "a name composed in code (framework/lib/Shapes.cpp: QStringLiteral ( \"TUpper\" ) + kind)"
    "a class of a library above or beside named in a string: TUpperForm (declared in framework/upper, named in framework/lib/Shapes.cpp)"
    "a class of a library above or beside named in a string: TUpperGrid (declared in framework/upper, named in framework/lib/Shapes.cpp)"
    "a class of a library above or beside named in a string: TUpperView (declared in framework/upper, named in framework/lib/Shapes.cpp)"
    "a class judged by a part of its name: TUPP (framework/lib/Shapes.cpp)"
    "a class of a library above or beside named in a string: TUpperList (declared in framework/upper, named in framework/lib/Shapes.cpp)"
    "a class of a library above or beside named in a string: TUpperPanel (declared in framework/upper, named in framework/lib/Shapes.cpp)"
    "a class of a library above or beside named in a string: TUpperEdit (declared in framework/upper, named in framework/lib/Shapes.cpp)"
    "a class of a library above or beside named in a string: TUpperTabs (declared in framework/upper, named in framework/lib/Shapes.cpp)"
    "a class of a library above or beside named in a string: TUpperChart (declared in framework/upper, named in framework/lib/Shapes.cpp)"
    "a class of a library above or beside named in a string: TUpperTree (declared in framework/upper, named in framework/lib/Shapes.cpp)"
    "a class of a library above or beside named in a string: Lib (declared in framework/lib, named in ondemand/mod/Mod.cpp)"
    # Children by their names.
    "a child found by its name: BEdit (framework/lib/Shapes.cpp)"
    "a name composed in code (framework/lib/Shapes.cpp: QStringLiteral ( \"RBTema\" ) + QString :: number ( mode ))"
    "a child found by its name: PMaster (framework/lib/Shapes.cpp)"
    # A host's name is known only in the file that knows it.
    "a child found by its name: VPosDB (framework/lib/Shapes.cpp)"
    # An object's name compared with a literal, in every shape.
    "a child found by its name: BSave (framework/lib/Shapes.cpp)"
    "a child found by its name: BOpen (framework/lib/Shapes.cpp)"
    "a child found by its name: PTop (framework/lib/Shapes.cpp)"
    "a child found by its name: PSide (framework/lib/Shapes.cpp)"
    "a child found by its name: BClose (framework/lib/Shapes.cpp)"
    "a name composed in code (framework/lib/Shapes.cpp: QStringLiteral ( \"BSpecial\" ) + QString :: number ( mode ))"
    "a child found by its name: BSaveAs (framework/lib/Shapes.cpp)"
    "a child found by its name: BLater (framework/lib/Shapes.cpp)"
    # An object's name searched for in a list of names written there or kept.
    "a child found by its name: BFirst (framework/lib/Shapes.cpp)"
    "a child found by its name: BSecond (framework/lib/Shapes.cpp)"
    "a child found by its name: PLeft (framework/lib/Shapes.cpp)"
    "a child found by its name: PRight (framework/lib/Shapes.cpp)"
    # A method name in a QByteArray, a property name converted at the call.
    "called by its name: Reloaded (framework/lib/Shapes.cpp)"
    "read, but nothing declares or sets it: Shadow (framework/lib/Shapes.cpp)"
    # A property's name wrapped at the call.
    "read, but nothing declares or sets it: Shaded (framework/lib/Shapes.cpp)"
    "set, but nothing declares or reads it: Tinted (framework/lib/Shapes.cpp)")
elseif(CHECK STREQUAL "UnitIndex")
  set(expected
    "base/Gone is listed but has no file"
    "right holds code but its list says (empty)"
    "right/Right has no line"
    "right/RightState has no line"
    "no \"#### top\" list"
    "none holds no code: its list should say (empty)")
elseif(CHECK STREQUAL "BindingCaptures")
  set(expected
    "bindings/Bindings.cpp:5: a lambda captures the structured binding 'tag'"
    "bindings/Bindings.cpp:8: a lambda uses the structured binding 'text'"
    "bindings/Bindings.cpp:14: a lambda uses the structured binding 'first'")
elseif(CHECK STREQUAL "CatchBlocks")
  set(expected
    "left/Left.cpp:7: catch (...) goes on without its error"
    "left/Left.cpp:11: catch (const std::exception&) goes on without its error"
    "left/Left.cpp:17: catch (const Exception& e) goes on without its error"
    "left/Left.cpp:22: catch (...) goes on without its error"
    "left/Left.cpp:25: catch (...) goes on without its error"
    "left/Left.cpp:26: catch (...) goes on without its error"
    "left/Left.cpp:27: catch (const Exception& e) goes on without its error"
    "left/Left.cpp:48: catch (const Exception&) goes on without its error"
    "left/Left.cpp:49: catch (...) goes on without its error"
    "left/Left.cpp:50: catch (const Exception& e) goes on without its error"
    "left/Left.cpp:51: catch (...) goes on without its error"
    "left/Left.cpp:52: catch (...) goes on without its error"
    "left/Left.cpp:65: catch (const EConvertError&) goes on without its error")
elseif(CHECK STREQUAL "ProcessState")
  set(expected
    "right/Right.h: \"inline int Counter = 0\" is process-wide state outside a state struct"
    "right/Right.h: \"extern QString LastName\" is process-wide state outside a state struct"
    "right/Right.h: \"inline std::function<void(int)> Hook\" is process-wide state outside a state struct"
    "right/Right.h: \"int Indented = 0\" is process-wide state outside a state struct"
    "right/Right.h: \"inline const char* Pointer = nullptr\" is process-wide state outside a state struct"
    "right/Right.h: \"inline std::vector<const char*> Names\" is process-wide state outside a state struct"
    "right/Right.h: \"inline int& Shared = Counter\" is process-wide state outside a state struct"
    "right/Right.h: \"static int hits = 0\" is process-wide state outside a state struct"
    "right/Right.h: \"static inline int Size = 0\" is process-wide state outside a state struct"
    "right/Right.h: \"inline T Zero = T()\" is process-wide state outside a state struct"
    "right/Right.h: \"inline int Flagged = 0\" is process-wide state outside a state struct"
    "right/Right.h: \"int Total = 0\" is process-wide state outside a state struct"
    "right/Right.h: \"inline int Braced{}\" is process-wide state outside a state struct"
    "right/Right.h: \"inline std::vector<int> Listed = {}\" is process-wide state outside a state struct"
    "right/Right.h: \"inline std::atomic<int> Running{}\" is process-wide state outside a state struct"
    "right/Right.h: \"inline std::atomic_bool Stopping\" is process-wide state outside a state struct"
    "right/Right.h: \"static std::atomic<bool> Stopped = false\" is process-wide state outside a state struct"
    "right/Right.h: \"inline char* const Buffer = nullptr\" is process-wide state outside a state struct"
    "right/Right.h: \"inline TRightCache* const Cache = nullptr\" is process-wide state outside a state struct"
    "right/Right.h: \"inline const std::unique_ptr<TRightCache> Owner = std::make_unique<TRightCache>()\" is process-wide state outside a state struct"
    "right/Right.h: \"inline const std::shared_ptr<std::vector<int>> Sharer\" is process-wide state outside a state struct"
    "right/Right.h: \"static TRightCache* const cache = new TRightCache\" is process-wide state outside a state struct"
    "right/Right.h: \"inline const TRightMemo Memo\" is process-wide state outside a state struct"
    "right/Right.h: \"static int calls = 0\" is process-wide state outside a state struct"
    "right/Right.h: \"inline int Name = 0\" is process-wide state outside a state struct"
    "right/Right.h: \"inline TRightCache Current{}\" is process-wide state outside a state struct"
    "right/Right.h: \"Q_GLOBAL_STATIC(QStringList, RightNames)\" is process-wide state outside a state struct"
    "right/RightState.h: \"inline int Loose = 1\" is process-wide state outside a state struct"
    "field Other is in TBaseState and in TLeftState: one name, one value"
    "field LeftValue is in TBaseState (Switches.LeftValue) and in TLeftState: one name, one value"
    "field Depth is in TBaseState and in TLeftState (Nested.Depth): one name, one value"
    "field Name is in TBaseState and in TLeftState (Held.Name): one name, one value"
    "fields Value (TBaseState) and Values (TLeftState) are one letter apart: one name, one value")
elseif(CHECK STREQUAL "LocaleCalls")
  set(fixture ${CMAKE_CURRENT_LIST_DIR}/fixture_locale)
  set(expected
    "platform/Planted.cpp:7: strtod reads by the C library's locale"
    "platform/Planted.cpp:8: atof reads by the C library's locale"
    "platform/Planted.cpp:9: std::stod reads by the C library's locale"
    "platform/Planted.cpp:10: snprintf with a float conversion writes by the C library's locale"
    "platform/Planted.cpp:12: printf with a float conversion writes by the C library's locale"
    "platform/Planted.cpp:15: sscanf with a float conversion reads by the C library's locale"
    "platform/Planted.cpp:23: strtod reads by the C library's locale"
    "platform/Planted.cpp:23: atof reads by the C library's locale"
    "platform/Planted.cpp:24: setlocale changes the C library's locale"
    "platform/Planted.cpp:25: std::to_string writes a float by the C library's locale"
    "platform/Planted.cpp:30: snprintf with a float conversion writes by the C library's locale"
    "framework/lib/Planted.cpp:6: a stream converts by its locale"
    "framework/lib/Planted.cpp:7: QLocale::system() is the desktop's locale"
    "framework/lib/Planted.cpp:8: a default QLocale is the desktop's locale"
    "framework/lib/Planted.cpp:9: \"%L\" formats by the desktop's locale"
    "framework/lib/Planted.cpp:10: a widget's locale() is the desktop's locale"
    "app/Planted.h:4: std::locale changes how streams convert")
elseif(CHECK STREQUAL "HookTable")
  set(expected
    "row LeftState.OnValue needs who calls, who installs and what happens when unset"
    "row LeftState.Gone names no hook of a state struct"
    "hook LeftState.MakeLeft has no row"
    "hook LeftState.Makers has no row"
    "hook LeftState.ReaderClass has no row"
    "hook LeftState.Receiver has no row"
    "hook LeftState.Clock has no row"
    "hook LeftState.Sink has no row"
    "hook LeftState.Spare has no row"
    "hook LeftState.Notify has no row"
    "hook LeftState.OnPlain has no row"
    "hook LeftState.OnPlainTyped has no row"
    "hook LeftState.Callbacks has no row")
elseif(CHECK STREQUAL "GuardedClicks")
  set(fixture ${CMAKE_CURRENT_LIST_DIR}/fixture_clicks)
  set(expected
    "framework/lib/Planted.cpp:4: a handler connected straight to &QAbstractButton::clicked"
    "framework/lib/Planted.cpp:5: a handler connected straight to &QPushButton::clicked"
    "framework/lib/Planted.cpp:6: a handler connected straight to &QToolButton::clicked"
    "framework/lib/Planted.cpp:10: a handler connected straight to &QAbstractButton::toggled"
    "framework/lib/Planted.cpp:13: a handler connected straight to &QCalendarWidget::clicked"
    "framework/lib/Planted.cpp:15: a handler connected straight to SIGNAL(clicked())"
    "framework/lib/Planted.cpp:16: a handler connected straight to qOverload<bool>(&QAbstractButton::clicked)"
    "framework/lib/Planted.cpp:17: a handler connected straight to QOverload<bool>::of(&QPushButton::clicked)"
    "framework/lib/Planted.cpp:18: a handler connected straight to SIGNAL(toggled(bool))"
    # The other click-like signals, and handlers Qt connects to triggered
    # itself through addAction.
    "framework/lib/Planted.cpp:19: a handler connected straight to &QListWidget::itemClicked"
    "framework/lib/Planted.cpp:20: a handler connected straight to &QTreeWidget::itemDoubleClicked"
    "framework/lib/Planted.cpp:21: a handler connected straight to &QAction::triggered"
    "framework/lib/Planted.cpp:22: a handler connected straight to SIGNAL(triggered(QAction*))"
    "framework/lib/Planted.cpp:23: a handler given straight to addAction"
    "framework/lib/Planted.cpp:24: a handler given straight to addAction"
    "framework/lib/Planted.cpp:25: a handler given straight to addAction"
    "framework/lib/Planted.cpp:28: a handler connected straight to &QAction::hovered"
    "framework/lib/Planted.cpp:29: a handler connected straight to &QListWidget::itemSelectionChanged"
    # Activations, a line edit's keys and the changes a pick or a key makes,
    # emitted inside Qt's mouse and key handling too, and a timer's tick.
    "framework/lib/Planted.cpp:30: a handler connected straight to qOverload<int>(&QComboBox::activated)"
    "framework/lib/Planted.cpp:31: a handler connected straight to &QComboBox::currentIndexChanged"
    "framework/lib/Planted.cpp:32: a handler connected straight to &QCalendarWidget::activated"
    "framework/lib/Planted.cpp:33: a handler connected straight to SIGNAL(activated())"
    "framework/lib/Planted.cpp:35: a handler connected straight to &QButtonGroup::idClicked"
    "framework/lib/Planted.cpp:36: a handler connected straight to &QButtonGroup::idToggled"
    "framework/lib/Planted.cpp:37: a handler connected straight to &QLineEdit::textEdited"
    "framework/lib/Planted.cpp:38: a handler connected straight to &QLineEdit::textChanged"
    "framework/lib/Planted.cpp:39: a handler connected straight to &QLineEdit::returnPressed"
    "framework/lib/Planted.cpp:40: a handler connected straight to &QLineEdit::editingFinished"
    "framework/lib/Planted.cpp:42: a handler connected straight to &QListWidget::currentRowChanged"
    "framework/lib/Planted.cpp:43: a handler connected straight to &QSpinBox::valueChanged"
    "framework/lib/Planted.cpp:44: a handler connected straight to SIGNAL(textChanged())"
    "framework/lib/Planted.cpp:45: a handler connected straight to &QWidget::customContextMenuRequested"
    "framework/lib/Planted.cpp:46: a handler connected straight to &QMenu::aboutToShow"
    "framework/lib/Planted.cpp:47: a handler connected straight to &QTimer::timeout"
    "framework/lib/Planted.cpp:48: a handler connected straight to SIGNAL(timeout())"
    "app/Planted.h:4: a handler connected straight to &TLabel::Clicked")
else()
  message(FATAL_ERROR "CHECK is Layering, UnitIndex, BindingCaptures, CatchBlocks, ProcessState, HookTable, PublishedNames, LocaleCalls or GuardedClicks")
endif()

execute_process(
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${fixture} -DLAYERS=${fixture}/layers.txt -DQT_INCLUDE=${fixture}/qt
          -P ${CMAKE_CURRENT_LIST_DIR}/${CHECK}.cmake
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(text "${out}${err}")
if(rc EQUAL 0)
  message(FATAL_ERROR "${CHECK} passed a tree with faults:\n${text}")
endif()
set(missing)
foreach(fault IN LISTS expected)
  string(FIND "${text}" "${fault}" at)
  if(at EQUAL -1)
    list(APPEND missing "${fault}")
  endif()
endforeach()
string(REPLACE "\n" ";" lines "${text}")
set(count 0)
foreach(line IN LISTS lines)
  # One indented line per fault, after the check's heading.
  if(line MATCHES "^    [a-z]")
    math(EXPR count "${count} + 1")
  endif()
endforeach()
list(LENGTH expected want)
if(missing OR NOT count EQUAL want)
  list(JOIN missing "\n  " m)
  message(FATAL_ERROR "${CHECK} reported ${count} faults, expected ${want}; not reported:\n  ${m}\nOutput:\n${text}")
endif()
