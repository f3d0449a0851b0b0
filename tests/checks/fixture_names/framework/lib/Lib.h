/* Declares a QObject whose integer property Colour can be found by name through its meta-object. */
class Lib : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Colour READ Colour WRITE SetColour)
};
