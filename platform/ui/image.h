#pragma once
// Pictures: a JPEG decoded with libjpeg, and a box that shows a picture.

#include "platform/ui/clickable.h"

#include <QByteArray>
#include <QImage>
#include <QWidget>

namespace ui {

class TJPEGImage {
public:
    // Decodes the bytes of a JPEG file. Bytes that do not decode in full (a
    // damaged or cut-off file, or no JPEG at all) leave the image empty.
    void loadFromBytes(const QByteArray& bytes);

    bool empty() const { return image_.isNull(); }
    int width() const { return image_.width(); }
    int height() const { return image_.height(); }
    const QImage& image() const { return image_; }

private:
    QImage image_;
};

class TImage : public Clickable<QWidget> {
public:
    TImage(QWidget* parent, const QRect& geometry);

    // Drawn at its own size at the top left corner, neither stretched nor
    // centred; the rest of the box shows the background. An empty picture
    // draws nothing.
    void setPicture(const QImage& picture);
    const QImage& picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
};

}  // namespace ui
