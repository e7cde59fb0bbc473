#pragma once
#include <QObject>
#include <QtQml/qqmlregistration.h>

// Where the parts of one slide go, from the slide's size: the info panel at the right edge,
// its margins, the content box inside them, and the poster.
struct SlideLayout
{
    Q_GADGET
    QML_VALUE_TYPE(slideLayout)
    Q_PROPERTY(double panelWidth MEMBER panelWidth)
    Q_PROPERTY(double leftMargin MEMBER leftMargin)
    Q_PROPERTY(double topMargin MEMBER topMargin)
    Q_PROPERTY(double rightMargin MEMBER rightMargin)
    Q_PROPERTY(double bottomMargin MEMBER bottomMargin)
    Q_PROPERTY(double contentWidth MEMBER contentWidth)
    Q_PROPERTY(double contentHeight MEMBER contentHeight)
    Q_PROPERTY(bool compact MEMBER compact)
    Q_PROPERTY(int summaryLines MEMBER summaryLines)
    Q_PROPERTY(double textScale MEMBER textScale)
    Q_PROPERTY(double posterWidth MEMBER posterWidth)
    Q_PROPERTY(double posterHeight MEMBER posterHeight)
    Q_PROPERTY(bool showPoster MEMBER showPoster)

public:
    double panelWidth = 0;
    double leftMargin = 44;
    double topMargin = 60;
    double rightMargin = 64;
    double bottomMargin = 52;
    double contentWidth = 0; // never below 0
    double contentHeight = 0; // never below 0
    bool compact = true;
    int summaryLines = 2;
    double textScale = 0.82;
    double posterWidth = 0;
    double posterHeight = 0;
    bool showPoster = false;
};

// The poster's width to height.
inline constexpr double kSlidePosterRatio = 44.0 / 67.0;

struct PosterSize
{
    double width = 0;
    double height = 0;
};

// The poster for a content box of w x h (0 x 0 when there is no room for one).
PosterSize posterSize(double w, double h, bool compact);
// A poster is drawn only at 100 x 80 or more, and never on a panel without width.
bool showPoster(PosterSize size, double contentWidth);

SlideLayout computeSlideLayout(double W, double H);
