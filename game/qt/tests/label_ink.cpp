// Writes where this front inks each line of the screens' labels, one record a label text,
// for the Windows front's test to compare its own lines with:
//   grix_label_ink FILE
// The message line is measured with every text of its cycle. Run it offscreen at the
// dots per inch and scale the comparison is made at.
#include "described_window.h"

#include <conclusione_description.h>
#include <fine_description.h>
#include <ink_lines.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QWidget>

#include <cmath>
#include <string>
#include <vector>

namespace {

namespace ui = grix::ui;

// Ink at least a quarter opaque, as the Windows test reads it on its screen. Lines are in
// the window's device pixels.
std::vector<grix::looks::InkLine> labelInk(QLabel* label)
{
    const qreal scale = label->devicePixelRatioF();
    QImage image(label->size() * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    label->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    const int left = static_cast<int>(std::lround(label->x() * scale));
    const int top = static_cast<int>(std::lround(label->y() * scale));
    // Inside the frame, which is drawn in the text's colour: whole device pixels only.
    const QRect frame = label->contentsRect();
    const int insideLeft = static_cast<int>(std::ceil(frame.left() * scale));
    const int insideTop = static_cast<int>(std::ceil(frame.top() * scale));
    const int insideRight = static_cast<int>(std::floor((frame.right() + 1) * scale));
    const int insideBottom = static_cast<int>(std::floor((frame.bottom() + 1) * scale));
    std::vector<grix::looks::InkLine> lines =
        grix::looks::inkLines(insideLeft, insideTop, insideRight, insideBottom,
                              [&](int x, int y) { return qAlpha(image.pixel(x, y)) >= 64; });
    for (grix::looks::InkLine& line : lines) {
        line.left += left;
        line.right += left;
        line.top += top;
        line.bottom += top;
    }
    return lines;
}

std::string record(const ui::WindowDescription& description, QLabel* label)
{
    const std::string name =
        std::string(description.name) + "." + label->objectName().toStdString();
    return grix::looks::labelRecord(name, label->text().toStdString(), labelInk(label)) + "\n";
}

std::string screenRecords(const ui::WindowDescription& description)
{
    QWidget window;
    buildWindow(&window, description);
    std::string records;
    for (const ui::Control& row : description.controls) {
        if (row.kind != ui::ControlKind::Label || row.font.family.empty()) continue;
        auto* label = controlWidget<QLabel>(&window, row.name);
        for (const std::string& text :
             grix::looks::comparedTexts(description, row, label->text().toStdString())) {
            label->setText(qtText(text));
            records += record(description, label);
        }
    }
    return records;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc != 2) return 2;
    const std::string records =
        screenRecords(ui::fine::kWindow) + screenRecords(ui::conclusione::kWindow);
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 1;
    return file.write(records.data(), static_cast<qint64>(records.size())) ==
                   static_cast<qint64>(records.size())
               ? 0
               : 1;
}
