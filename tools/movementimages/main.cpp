// Draws the images of the movements window: the twelve step buttons, 24 x
// 24 pixels on the button face in at most 16 colours, and the window's
// 32 x 32 icon.
// - rotate_*.png: a curved arrow round the axis the button turns about;
// - move_*.png: a straight arrow in the direction the button moves, the
//   forward and backward ones as a box growing or shrinking in depth.
// Usage: movementimages <output folder>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QString>
#include <QTransform>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

using Draw = std::function<void(QPainter&)>;

const QColor kFace(240, 240, 240);
const QColor kInk(0, 0, 0);
const QColor kBlue(0, 0, 128);
const QColor kRed(128, 0, 0);
const QColor kGrey(128, 128, 128);
const QColor kLight(192, 192, 192);
const QColor kWhite(255, 255, 255);

// A filled arrow head at tip pointing along the angle (degrees, 0 to the
// right, counted clockwise on screen).
void arrowHead(QPainter& p, QPointF tip, qreal degrees, const QColor& colour, qreal size = 6)
{
    QTransform t;
    t.translate(tip.x(), tip.y());
    t.rotate(degrees);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(t.map(QPolygonF({{0, 0}, {-size, -size * 0.8}, {-size, size * 0.8}})));
}

// A straight arrow from the centre outwards, rotated by degrees.
void straightArrow(QPainter& p, qreal degrees)
{
    QTransform t;
    t.translate(12, 12);
    t.rotate(degrees);
    p.setPen(QPen(kBlue, 3, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(t.map(QLineF(-8, 0, 3, 0)));
    arrowHead(p, t.map(QPointF(10, 0)), degrees, kBlue, 7);
}

// Half an ellipse round the centre with a head at its end: the turn about
// the axis drawn across it, for a right turn. The other turns are this one
// mirrored or turned on the screen.
void turnArrow(QPainter& p, const QTransform& place)
{
    p.setTransform(place);
    p.setPen(QPen(kLight, 1));
    p.drawLine(QPointF(12, 1), QPointF(12, 23));
    p.setPen(QPen(kRed, 2, Qt::SolidLine, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    const QRectF box(3, 5, 18, 10);
    path.arcMoveTo(box, 180);
    path.arcTo(box, 180, 150);
    p.drawPath(path);
    arrowHead(p, path.currentPosition(), -40, kRed);
    p.resetTransform();
}

// The right turn mirrored (left), or turned a quarter on the screen (down,
// then up mirrored).
QTransform turned(bool mirrored, bool quarter)
{
    QTransform t;
    t.translate(12, 12);
    if (quarter)
        t.rotate(90);
    if (mirrored)
        t.scale(-1, 1);
    t.translate(-12, -12);
    return t;
}

// A circle round the centre with a head: the turn about the view axis.
void rollArrow(QPainter& p, bool clockwise)
{
    p.setPen(QPen(kRed, 2, Qt::SolidLine, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    const QRectF box(4, 4, 16, 16);
    // The gap is at the top; the head ends the circle on its side of it.
    QPainterPath path;
    path.arcMoveTo(box, clockwise ? 60 : 120);
    path.arcTo(box, clockwise ? 60 : 120, clockwise ? -300 : 300);
    p.drawPath(path);
    arrowHead(p, path.currentPosition(), clockwise ? -30 : 210, kRed);
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawEllipse(QRectF(10, 10, 4, 4));
}

// A box in depth with an arrow into it (backward) or out of it (forward).
void depthArrow(QPainter& p, bool forward)
{
    p.setPen(QPen(kGrey, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(2.5, 2.5, 19, 19));
    p.drawRect(QRectF(8.5, 8.5, 7, 7));
    p.drawLine(QPointF(2.5, 2.5), QPointF(8.5, 8.5));
    p.drawLine(QPointF(21.5, 2.5), QPointF(15.5, 8.5));
    p.drawLine(QPointF(2.5, 21.5), QPointF(8.5, 15.5));
    p.drawLine(QPointF(21.5, 21.5), QPointF(15.5, 15.5));
    p.setPen(QPen(kBlue, 3, Qt::SolidLine, Qt::FlatCap));
    if (forward) {
        p.drawLine(QPointF(12, 12), QPointF(17, 17));
        arrowHead(p, QPointF(21, 21), 45, kBlue, 6);
    } else {
        p.drawLine(QPointF(21, 21), QPointF(15, 15));
        arrowHead(p, QPointF(11, 11), 225, kBlue, 6);
    }
}

struct Image {
    const char* name;
    Draw draw;
};

const std::vector<Image>& buttonImages()
{
    static const std::vector<Image> images = {
        {"rotate_right", [](QPainter& p) { turnArrow(p, turned(false, false)); }},
        {"rotate_left", [](QPainter& p) { turnArrow(p, turned(true, false)); }},
        {"rotate_down", [](QPainter& p) { turnArrow(p, turned(false, true)); }},
        {"rotate_up", [](QPainter& p) { turnArrow(p, turned(true, true)); }},
        {"rotate_clockwise", [](QPainter& p) { rollArrow(p, true); }},
        {"rotate_anticlockwise", [](QPainter& p) { rollArrow(p, false); }},
        {"move_up", [](QPainter& p) { straightArrow(p, -90); }},
        {"move_down", [](QPainter& p) { straightArrow(p, 90); }},
        {"move_right", [](QPainter& p) { straightArrow(p, 0); }},
        {"move_left", [](QPainter& p) { straightArrow(p, 180); }},
        {"move_forward", [](QPainter& p) { depthArrow(p, true); }},
        {"move_backward", [](QPainter& p) { depthArrow(p, false); }},
    };
    return images;
}

// The icon: a cube with a turning arrow over it.
void icon(QPainter& p)
{
    p.setPen(QPen(kInk, 1));
    p.setBrush(kLight);
    p.drawPolygon(QPolygonF({{6, 14}, {12, 8}, {26, 8}, {20, 14}}));
    p.setBrush(kGrey);
    p.drawPolygon(QPolygonF({{20, 14}, {26, 8}, {26, 22}, {20, 28}}));
    p.setBrush(kWhite);
    p.drawRect(QRectF(6, 14, 14, 14));
    p.setPen(QPen(kRed, 2, Qt::SolidLine, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(3, 1, 26, 10), 200 * 16, -220 * 16);
    arrowHead(p, QPointF(28, 8), 110, kRed, 5);
}

QImage draw(int side, const QColor& background, const Draw& drawing)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(background);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    drawing(painter);
    painter.end();
    // The few colours drawn, kept exact.
    const QList<QRgb> palette = {kFace.rgb(), kInk.rgb(),   kBlue.rgb(),  kRed.rgb(),
                                 kGrey.rgb(), kLight.rgb(), kWhite.rgb()};
    return image.convertToFormat(QImage::Format_Indexed8, palette, Qt::ThresholdDither);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: movementimages <output folder>\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    bool ok = draw(32, kFace, icon).save(dir + "/movements.png", "PNG");
    for (const Image& image : buttonImages())
        ok = draw(24, kFace, image.draw).save(dir + "/" + image.name + ".png", "PNG") && ok;
    if (!ok) {
        std::fprintf(stderr, "movementimages: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
