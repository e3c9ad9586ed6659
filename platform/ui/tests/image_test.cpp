/*
 * Checks JPEG decoding with pictures that libjpeg encodes on the spot. One test decodes a
 * two-halves picture in colour and in grey and compares pixels within a tolerance; the other
 * spoils the same bytes in several ways and expects an empty image each time.
 */
#include "platform/ui/image.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace {

// A 16 x 8 picture, red on the left half and blue on the right, encoded by
// libjpeg itself: baseline, three components, or one when grey.
QByteArray encodeTwoHalves(bool grey)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // The error handler has to be in place before jpeg_create_compress, which may already report
    // through it.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // As buffer is null and size is 0, libjpeg allocates the output itself, and the memory must be
    // released with free().
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = 16;
    info.image_height = 8;
    info.input_components = grey ? 1 : 3;
    info.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on in_color_space, so the input fields are set first; the quality comes
    // after, or the defaults would replace it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row;
    for (int x = 0; x < 16; ++x) {
        if (grey) row.push_back(x < 8 ? 40 : 200);
        else if (x < 8) row.insert(row.end(), {220, 20, 20});
        else row.insert(row.end(), {20, 20, 220});
    }
    // All 8 rows are alike, so one buffer serves for each. jpeg_write_scanlines advances
    // next_scanline, which ends the loop.
    while (info.next_scanline < info.image_height) {
        JSAMPROW rowPointer = row.data();
        jpeg_write_scanlines(&info, &rowPointer, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // QByteArray copies the data, so the buffer can be freed before returning.
    QByteArray bytes(reinterpret_cast<const char*>(buffer), static_cast<qsizetype>(size));
    std::free(buffer);
    return bytes;
}

bool near(QColor a, QColor b)
{
    // JPEG is lossy, so colours come back slightly changed: for 220, anything from 208 to 232
    // passes.
    const int tolerance = 12;
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

TEST(TJPEGImage, DecodesColourAndGreyPictures)
{
    ui::TJPEGImage colour;
    colour.loadFromBytes(encodeTwoHalves(false));
    ASSERT_FALSE(colour.empty());
    EXPECT_EQ(colour.width(), 16);
    EXPECT_EQ(colour.height(), 8);
    // Columns 2 and 13 lie well away from the edge at x = 8, where the two colours may run into
    // each other.
    EXPECT_TRUE(near(colour.image().pixelColor(2, 4), QColor(220, 20, 20)));
    EXPECT_TRUE(near(colour.image().pixelColor(13, 4), QColor(20, 20, 220)));

    ui::TJPEGImage grey;
    grey.loadFromBytes(encodeTwoHalves(true));
    ASSERT_FALSE(grey.empty());
    EXPECT_TRUE(near(grey.image().pixelColor(2, 4), QColor(40, 40, 40)));
    EXPECT_TRUE(near(grey.image().pixelColor(13, 4), QColor(200, 200, 200)));
}

TEST(TJPEGImage, BytesThatDoNotDecodeLeaveItEmpty)
{
    const QByteArray good = encodeTwoHalves(false);
    QByteArray badMarker = good;
    // Bytes 0 and 1 are SOI and byte 2 is the next marker's 0xFF, so index 3 is that marker's
    // code.
    badMarker[3] = '\x01';  // the first marker after SOI is no marker at all
    QByteArray noEnd = good;
    noEnd.chop(2);  // the end-of-image marker is missing
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"nothing", QByteArray()},
        {"text", QByteArray("not a picture at all\r\n")},
        {"a PNG signature", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
        {"start-of-image marker only", QByteArray("\xff\xd8", 2)},
        {"zero bytes", QByteArray(64, '\0')},
        {"header cut off", good.left(good.size() / 8)},
        {"picture data cut off", good.left(good.size() * 3 / 4)},
        {"end marker missing", noEnd},
        {"broken marker", badMarker},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui::TJPEGImage image;
        image.loadFromBytes(good);
        ASSERT_FALSE(image.empty());
        // Failing drops the picture held before.
        image.loadFromBytes(c.bytes);
        EXPECT_TRUE(image.empty());
        EXPECT_EQ(image.width(), 0);
    }
}

}  // namespace
