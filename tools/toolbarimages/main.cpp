// Draws the image strips of the main frame's two toolbars, 16 x 16 pixels
// per button on the toolbars' transparent light grey:
// - mainframe.png: the main toolbar, one image per button in the order of
//   mainframe.toolbar;
// - menuimages.png: the lighting items of the menu (shadows, surface,
//   light movement, light reset), in the order of menuimages.toolbar.
// Usage: toolbarimages <output folder>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QString>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

using Draw = std::function<void(QPainter&)>;

const QColor kTransparent(192, 192, 192);
const QColor kInk(30, 30, 30);
const QColor kBlue(40, 90, 200);
const QColor kRed(200, 40, 40);
const QColor kGreen(30, 150, 60);
const QColor kYellow(240, 200, 40);
const QColor kWhite(255, 255, 255);
const QColor kGrey(110, 110, 110);

QPen pen(const QColor& colour, qreal width = 1.0)
{
    QPen p(colour, width);
    p.setCapStyle(Qt::FlatCap);
    p.setJoinStyle(Qt::MiterJoin);
    return p;
}

// A cube in cabinet projection: front square and the top and right faces.
void cube(QPainter& p, const QColor& fill, qreal x, qreal y, qreal s)
{
    const qreal d = s / 3;
    p.setPen(pen(kInk));
    p.setBrush(fill.lighter(130));
    p.drawPolygon(QPolygonF({{x, y + d}, {x + d, y}, {x + s + d, y}, {x + s, y + d}}));
    p.setBrush(fill.darker(130));
    p.drawPolygon(QPolygonF({{x + s, y + d}, {x + s + d, y}, {x + s + d, y + s}, {x + s, y + s + d}}));
    p.setBrush(fill);
    p.drawRect(QRectF(x, y + d, s, s));
}

void arrowHead(QPainter& p, QPointF tip, QPointF back1, QPointF back2, const QColor& colour)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(QPolygonF({tip, back1, back2}));
}

// A circular "start again" arrow round (8, 8).
void resetArrow(QPainter& p, const QColor& colour)
{
    p.setPen(pen(colour, 2));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(3, 3, 10, 10), 90 * 16, 270 * 16);
    arrowHead(p, {8, 0.5}, {8, 6}, {12.5, 3}, colour);
}

void camera(QPainter& p)
{
    p.setPen(pen(kInk));
    p.setBrush(kGrey);
    p.drawRect(QRectF(1.5, 5.5, 10, 7));
    p.drawPolygon(QPolygonF({{11.5, 8}, {15.5, 5.5}, {15.5, 12.5}, {11.5, 10}}));
    p.setBrush(kWhite);
    p.drawEllipse(QRectF(2.5, 1.5, 4, 4));
    p.drawEllipse(QRectF(6.5, 1.5, 4, 4));
}

void eye(QPainter& p)
{
    p.setPen(pen(kInk));
    p.setBrush(kWhite);
    QPainterPath path;
    path.moveTo(1, 8);
    path.quadTo(8, 1, 15, 8);
    path.quadTo(8, 15, 1, 8);
    p.drawPath(path);
    p.setBrush(kBlue);
    p.drawEllipse(QRectF(5.5, 5.5, 5, 5));
}

void bulb(QPainter& p)
{
    p.setPen(pen(kInk));
    p.setBrush(kYellow);
    p.drawEllipse(QRectF(3.5, 0.5, 9, 9));
    p.setBrush(kGrey);
    p.drawRect(QRectF(5.5, 9.5, 5, 4));
    p.drawLine(QPointF(6, 15), QPointF(10, 15));
}

// A volume drawn as a few slices one behind the other.
void slices(QPainter& p, const QColor& fill, int count)
{
    p.setPen(pen(kInk));
    for (int i = count - 1; i >= 0; --i) {
        const qreal o = i * 2.5;
        p.setBrush(fill.lighter(100 + 20 * i));
        p.drawPolygon(QPolygonF({{1.5 + o, 6.5 - o}, {9.5 + o, 6.5 - o}, {9.5 + o, 14.5 - o}, {1.5 + o, 14.5 - o}}));
    }
}

// A small box, sphere, cylinder, wedge or prism.
void shape(QPainter& p, int type, const QColor& fill)
{
    p.setPen(pen(kInk));
    p.setBrush(fill);
    switch (type) {
    case 0:
        cube(p, fill, 1.5, 2.5, 10);
        break;
    case 1: {
        QRadialGradient shade(QPointF(6, 6), 8);
        shade.setColorAt(0, fill.lighter(170));
        shade.setColorAt(1, fill.darker(120));
        p.setBrush(shade);
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        break;
    }
    case 2:
        p.drawRect(QRectF(2.5, 3.5, 11, 10));
        p.setBrush(fill.lighter(140));
        p.drawEllipse(QRectF(2.5, 1.5, 11, 4));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(2.5, 11.5, 11, 4), 180 * 16, 180 * 16);
        break;
    case 3:
        p.drawPolygon(QPolygonF({{1.5, 14.5}, {14.5, 14.5}, {14.5, 3.5}}));
        p.setBrush(fill.darker(130));
        p.drawPolygon(QPolygonF({{14.5, 3.5}, {14.5, 14.5}, {15.5, 13.5}, {15.5, 2.5}}));
        break;
    default:
        p.drawPolygon(QPolygonF({{1.5, 14.5}, {14.5, 14.5}, {8, 2.5}}));
        p.setBrush(fill.lighter(140));
        p.drawPolygon(QPolygonF({{8, 2.5}, {14.5, 14.5}, {15.5, 12.5}, {9.5, 1.5}}));
        break;
    }
}

const std::vector<Draw>& mainToolBarImages()
{
    static const std::vector<Draw> images = {
        // 57601 Load Volume: an open folder.
        [](QPainter& p) {
            p.setPen(pen(kInk));
            p.setBrush(kYellow.darker(115));
            p.drawPolygon(QPolygonF({{0.5, 3.5}, {5.5, 3.5}, {7, 5}, {13.5, 5}, {13.5, 13.5}, {0.5, 13.5}}));
            p.setBrush(kYellow);
            p.drawPolygon(QPolygonF({{2.5, 7.5}, {15.5, 7.5}, {13.5, 13.5}, {0.5, 13.5}}));
        },
        // 32772 Save Image: a picture with a mountain and a sun.
        [](QPainter& p) {
            p.setPen(pen(kInk));
            p.setBrush(QColor(150, 200, 250));
            p.drawRect(QRectF(0.5, 2.5, 15, 11));
            p.setPen(Qt::NoPen);
            p.setBrush(kGreen);
            p.drawPolygon(QPolygonF({{1, 13}, {6, 6}, {10, 11}, {12, 9}, {15, 13}}));
            p.setBrush(kYellow);
            p.drawEllipse(QRectF(10, 4, 3, 3));
        },
        // 33068 Volume blending.
        [](QPainter& p) { slices(p, kBlue, 3); },
        // 33069 Attenuation: slices in grey.
        [](QPainter& p) { slices(p, kGrey, 3); },
        // 33070 MIP: slices with a bright ray through them.
        [](QPainter& p) {
            slices(p, kGrey, 3);
            p.setPen(pen(kRed, 2));
            p.drawLine(QPointF(0, 15), QPointF(16, 1));
        },
        // 32788 Camera movement.
        camera,
        // 32841 Object movement: a cube with a turning arrow.
        [](QPainter& p) {
            cube(p, kBlue, 3.5, 4.5, 8);
            p.setPen(pen(kRed, 1.5));
            p.setBrush(Qt::NoBrush);
            p.drawArc(QRectF(0.5, 0.5, 15, 6), 0, 180 * 16);
            arrowHead(p, {15.5, 5}, {12.5, 2}, {16, 1}, kRed);
        },
        // 32774 Reset camera.
        [](QPainter& p) {
            camera(p);
            resetArrow(p, kRed);
        },
        // 32820 Reset object.
        [](QPainter& p) {
            cube(p, kBlue, 3.5, 4.5, 8);
            resetArrow(p, kRed);
        },
        // 32838 Clipping box: a wire cube.
        [](QPainter& p) {
            p.setPen(pen(kGreen));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(1.5, 5.5, 9, 9));
            p.drawRect(QRectF(5.5, 1.5, 9, 9));
            p.drawLine(QPointF(1.5, 5.5), QPointF(5.5, 1.5));
            p.drawLine(QPointF(10.5, 5.5), QPointF(14.5, 1.5));
            p.drawLine(QPointF(1.5, 14.5), QPointF(5.5, 10.5));
            p.drawLine(QPointF(10.5, 14.5), QPointF(14.5, 10.5));
        },
        // 32930 Scale markers: a ruler.
        [](QPainter& p) {
            p.setPen(pen(kInk));
            p.setBrush(kYellow);
            p.drawRect(QRectF(0.5, 5.5, 15, 6));
            for (int x = 2; x < 15; x += 3)
                p.drawLine(QPointF(x + 0.5, 5.5), QPointF(x + 0.5, x % 2 ? 8.5 : 9.5));
        },
        // 32908 Show cutting shape: an eye over a sphere.
        [](QPainter& p) {
            shape(p, 1, kRed);
            p.setPen(pen(kInk));
            p.setBrush(kWhite);
            p.drawEllipse(QRectF(4.5, 6.5, 7, 3));
        },
        // 32911 No cutting/clipping: a shape crossed out.
        [](QPainter& p) {
            shape(p, 0, kGrey);
            p.setPen(pen(kRed, 2));
            p.drawLine(QPointF(1, 15), QPointF(15, 1));
        },
        // 32912 Cutting: a cube with a corner cut away.
        [](QPainter& p) {
            cube(p, kBlue, 1.5, 2.5, 10);
            p.setPen(pen(kInk));
            p.setBrush(kRed);
            p.drawRect(QRectF(6.5, 6.5, 5, 6));
        },
        // 32913 Clipping: only a corner of the cube is left.
        [](QPainter& p) {
            p.setPen(pen(kGrey));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(1.5, 5.5, 10, 10));
            cube(p, kBlue, 6.5, 8.5, 5);
        },
        // 32909 Reset shape.
        [](QPainter& p) {
            shape(p, 1, kRed);
            resetArrow(p, kInk);
        },
        // 32922 to 32927 the shapes.
        [](QPainter& p) { shape(p, 0, kRed); },
        [](QPainter& p) { shape(p, 1, kRed); },
        [](QPainter& p) { shape(p, 2, kRed); },
        [](QPainter& p) { shape(p, 3, kRed); },
        [](QPainter& p) { shape(p, 4, kRed); },
        // 32945 Volume manager: a list of coloured rows.
        [](QPainter& p) {
            p.setPen(pen(kInk));
            const QColor rows[] = {kRed, kGreen, kBlue};
            for (int i = 0; i < 3; ++i) {
                p.setBrush(kWhite);
                p.drawRect(QRectF(0.5, 1.5 + 5 * i, 15, 4));
                p.setBrush(rows[i]);
                p.drawRect(QRectF(2.5, 2.5 + 5 * i, 3, 2));
            }
        },
        // 32933 Transfer function editor: a curve over a ramp.
        [](QPainter& p) {
            QLinearGradient ramp(0, 0, 16, 0);
            ramp.setColorAt(0, Qt::black);
            ramp.setColorAt(1, kWhite);
            p.setPen(pen(kInk));
            p.setBrush(ramp);
            p.drawRect(QRectF(0.5, 12.5, 15, 3));
            p.setPen(pen(kRed, 1.5));
            p.drawPolyline(QPolygonF({{1, 11}, {5, 11}, {9, 3}, {15, 2}}));
        },
        // 32934 View options.
        eye,
        // 32897 Lighting options.
        bulb,
        // 32936 Annotations: a label with text lines.
        [](QPainter& p) {
            p.setPen(pen(kInk));
            p.setBrush(kYellow.lighter(140));
            p.drawPolygon(QPolygonF({{0.5, 1.5}, {15.5, 1.5}, {15.5, 11.5}, {6.5, 11.5}, {3.5, 15}, {3.5, 11.5},
                                     {0.5, 11.5}}));
            p.drawLine(QPointF(3, 4.5), QPointF(13, 4.5));
            p.drawLine(QPointF(3, 7.5), QPointF(11, 7.5));
        },
        // 32833 Flight recorder: a film strip.
        [](QPainter& p) {
            p.setPen(Qt::NoPen);
            p.setBrush(kInk);
            p.drawRect(QRectF(0, 3, 16, 10));
            p.setBrush(kWhite);
            for (int x = 1; x < 16; x += 3) {
                p.drawRect(QRectF(x, 4, 1.5, 1.5));
                p.drawRect(QRectF(x, 10.5, 1.5, 1.5));
            }
            p.setBrush(QColor(150, 200, 250));
            p.drawRect(QRectF(2, 6, 5, 4));
            p.drawRect(QRectF(9, 6, 5, 4));
        },
        // 32843 Stereo mode: red and cyan glasses.
        [](QPainter& p) {
            p.setPen(pen(kInk));
            p.setBrush(kRed);
            p.drawRect(QRectF(0.5, 5.5, 6, 5));
            p.setBrush(QColor(0, 200, 220));
            p.drawRect(QRectF(9.5, 5.5, 6, 5));
            p.drawLine(QPointF(6.5, 7.5), QPointF(9.5, 7.5));
        },
        // 57669 Context help: an arrow with a question mark.
        [](QPainter& p) {
            arrowHead(p, {1, 1}, {1, 12}, {8, 8}, kInk);
            p.setPen(pen(kBlue, 1.5));
            p.setBrush(Qt::NoBrush);
            p.drawArc(QRectF(9, 2, 5, 5), -90 * 16, 270 * 16);
            p.drawLine(QPointF(11.5, 7), QPointF(11.5, 10));
            p.drawPoint(QPointF(11.5, 13));
        },
    };
    return images;
}

const std::vector<Draw>& menuImages()
{
    static const std::vector<Draw> images = {
        // 32886 Shadows: a sphere with its shadow.
        [](QPainter& p) {
            p.setPen(Qt::NoPen);
            p.setBrush(kGrey);
            p.drawEllipse(QRectF(4, 11, 12, 4));
            shape(p, 1, kBlue);
        },
        // 32896 Surface lighting: a lit sphere under a small sun.
        [](QPainter& p) {
            shape(p, 1, kGreen);
            p.setPen(pen(kInk));
            p.setBrush(kYellow);
            p.drawEllipse(QRectF(0.5, 0.5, 5, 5));
        },
        // 32785 Light movement.
        bulb,
        // 32783 Reset light.
        [](QPainter& p) {
            bulb(p);
            resetArrow(p, kRed);
        },
    };
    return images;
}

QImage strip(const std::vector<Draw>& images)
{
    QImage image(16 * static_cast<int>(images.size()), 16, QImage::Format_RGB32);
    image.fill(kTransparent);
    QPainter painter(&image);
    // Hard edges: blended edge pixels would not be the transparent colour.
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (std::size_t i = 0; i < images.size(); ++i) {
        painter.save();
        painter.translate(16.0 * static_cast<qreal>(i), 0);
        painter.setClipRect(QRect(0, 0, 16, 16));
        images[i](painter);
        painter.restore();
    }
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: toolbarimages <output folder>\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    const bool ok = strip(mainToolBarImages()).save(dir + "/mainframe.png", "PNG") &&
                    strip(menuImages()).save(dir + "/menuimages.png", "PNG");
    if (!ok) {
        std::fprintf(stderr, "toolbarimages: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
