#include "platform/ui/image.h"

#include <QPainter>

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace ui {
namespace {

// libjpeg reports a fatal error by calling error_exit, which must not
// return; it jumps back to the decoder instead of ending the program.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

[[noreturn]] void leaveDecoding(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

void keepQuiet(j_common_ptr) {}

struct Decoder {
    Decoder()
    {
        info.err = jpeg_std_error(&errors.base);
        errors.base.error_exit = leaveDecoding;
        errors.base.output_message = keepQuiet;
    }
    ~Decoder() { jpeg_destroy_decompress(&info); }
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    jpeg_decompress_struct info{};
    ErrorManager errors{};
    QImage image;
};

// Everything with a destructor lives in the caller's Decoder, so the jump
// out of the library skips none.
bool decode(Decoder& d, const unsigned char* data, unsigned long size)
{
    if (setjmp(d.errors.jump)) return false;
    jpeg_create_decompress(&d.info);
    jpeg_mem_src(&d.info, data, size);
    jpeg_read_header(&d.info, TRUE);
    d.info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&d.info);
    d.image = QImage(static_cast<int>(d.info.output_width), static_cast<int>(d.info.output_height),
                     QImage::Format_RGB888);
    if (d.image.isNull()) return false;
    while (d.info.output_scanline < d.info.output_height) {
        JSAMPROW row = d.image.scanLine(static_cast<int>(d.info.output_scanline));
        jpeg_read_scanlines(&d.info, &row, 1);
    }
    jpeg_finish_decompress(&d.info);
    // A warning means damaged data (a cut-off file, for one), which the
    // library fills with grey; a half picture is not shown.
    return d.errors.base.num_warnings == 0;
}

}  // namespace

void TJPEGImage::loadFromBytes(const QByteArray& bytes)
{
    Decoder decoder;
    const bool decoded = decode(decoder, reinterpret_cast<const unsigned char*>(bytes.constData()),
                                static_cast<unsigned long>(bytes.size()));
    image_ = decoded ? std::move(decoder.image) : QImage();
}

TImage::TImage(QWidget* parent, const QRect& geometry) : Clickable<QWidget>(parent)
{
    setGeometry(geometry);
}

void TImage::setPicture(const QImage& picture)
{
    picture_ = picture;
    update();
}

void TImage::paintEvent(QPaintEvent*)
{
    if (picture_.isNull()) return;
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), picture_);
}

}  // namespace ui
