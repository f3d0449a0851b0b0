// Classes of a library above framework/lib, named or not like the framework's.
class TTavrPlanted : public QObject {
    Q_OBJECT
};

class TUpperForm : public QWidget {
    Q_OBJECT
};
class TUpperGrid : public QWidget {
    Q_OBJECT
};
class TUpperView : public QWidget {
    Q_OBJECT
};
class TUpperList : public QWidget {
    Q_OBJECT
};
class TUpperPanel : public QWidget {
    Q_OBJECT
};
class TUpperEdit : public QWidget {
    Q_OBJECT
};
class TUpperTabs : public QWidget {
    Q_OBJECT
};
class TUpperChart : public QWidget {
    Q_OBJECT
};
class TUpperTree : public QWidget {
    Q_OBJECT
};
