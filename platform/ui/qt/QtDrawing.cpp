// The window backend's drawing objects (fonts, bitmaps, icons, image lists) and the drawing the
// framework does in a paint.
#include "platform/ui/qt/QtBackend.h"

#include "platform/ui/qt/Widgets.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace platform::ui {

namespace {

// Must keep exactly 52 letters, since the rounding in baseUnitsOf is built on that number.
constexpr char16_t kAlphabet[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

} // namespace

std::unique_ptr<NativeObject> QtBackend::createFont(const LOGFONTW& logFont) {
    // The face may not be installed; the style hint then steers Qt towards a sans serif
    // substitute.
    QFont font(QString::fromUtf16(logFont.lfFaceName));
    font.setStyleHint(QFont::SansSerif);
    // A negative height is the character height without the internal leading, which matches Qt's
    // pixel size directly: -12 gives 12 pixels.
    if (logFont.lfHeight < 0) {
        font.setPixelSize(-logFont.lfHeight);
    } else if (logFont.lfHeight > 0) {
        // A positive height is the cell height: the largest character size whose cell fits.
        int size = logFont.lfHeight;
        font.setPixelSize(size);
        // Steps down a pixel at a time. For a height of 16, a font whose cell is 19 high at 16
        // pixels shrinks until its cell is 16 or less. The size stops at 1 even if the cell still
        // does not fit.
        while (size > 1 && QFontMetrics(font).height() > logFont.lfHeight)
            font.setPixelSize(--size);
    } else {
        // A height of zero leaves the choice to the system, so a fixed default is used.
        font.setPixelSize(12);
    }
    // LOGFONT and Qt share the weight scale, with 700 as bold in both, so the number passes
    // through once it is clamped to the range Qt accepts.
    if (logFont.lfWeight != FW_DONTCARE)
        font.setWeight(static_cast<QFont::Weight>(std::clamp<LONG>(logFont.lfWeight, 1, 1000)));
    font.setItalic(logFont.lfItalic != 0);
    font.setUnderline(logFont.lfUnderline != 0);
    font.setStrikeOut(logFont.lfStrikeOut != 0);
    auto object = std::make_unique<FontObject>();
    object->font = font;
    return object;
}

SIZE QtBackend::baseUnitsOf(const NativeObject& font) {
    // The average width of the Latin letters, rounded as the platform rounds it, and the cell height.
    const QFontMetrics metrics(fontOf(font));
    const int width = metrics.horizontalAdvance(QString::fromUtf16(kAlphabet));
    // Dividing by 26 gives twice the average width, and adding 1 before halving rounds it. A width
    // of 338 for the 52 letters gives 13, then 14 / 2 = 7.
    return SIZE{(width / 26 + 1) / 2, metrics.height()};
}

std::unique_ptr<NativeObject> QtBackend::decodeBitmap(platform::ImageBytes bytes, int& width, int& height) {
    QImage image;
    if (!image.loadFromData(bytes.data(), static_cast<int>(bytes.size())))
        return nullptr;
    auto object = std::make_unique<ImageObject>();
    // This format has no alpha channel, so addImages starts from opaque pixels and the mask colour
    // alone decides what is transparent.
    object->image = image.convertToFormat(QImage::Format_RGB888);
    width = object->image.width();
    height = object->image.height();
    return object;
}

std::unique_ptr<NativeObject> QtBackend::decodeIcon(std::span<const platform::ImageBytes> images) {
    auto object = std::make_unique<IconObject>();
    // Each decoded image is added to the same icon, from which Qt later picks the one that best
    // suits the requested size.
    for (const platform::ImageBytes& bytes : images) {
        QPixmap pixmap;
        if (pixmap.loadFromData(bytes.data(), static_cast<uint>(bytes.size())))
            object->icon.addPixmap(pixmap);
    }
    return object;
}

void QtBackend::addImages(ImageListData& list, const NativeObject& strip, COLORREF crMask) {
    // The Qt side of the list is made on first use; later calls append, so the indexes of earlier
    // images stay valid.
    if (!list.images)
        list.images = std::make_unique<ImageListObject>();
    auto& images = static_cast<ImageListObject&>(*list.images).images;
    const QImage& bitmap = static_cast<const ImageObject&>(strip).image;
    // Cuts the strip into whole images and leaves out a narrower rest: a strip 70 wide with cx 16
    // gives four images, at 0, 16, 32 and 48. list.cx must be positive, because it is the step of
    // the loop.
    for (int x = 0; x + list.cx <= bitmap.width(); x += list.cx) {
        // The alpha channel is needed here so that the masked pixels can be made transparent.
        QImage image = bitmap.copy(x, 0, list.cx, list.cy).convertToFormat(QImage::Format_ARGB32);
        if (list.flags & ILC_MASK) {
            // Only a list with a mask knows transparency; without one the mask colour is ignored.
            const QRgb mask = qRgb(GetRValue(crMask), GetGValue(crMask), GetBValue(crMask));
            // Compares red, green and blue without the alpha byte. Writing 0 makes a matching
            // pixel fully transparent.
            for (int py = 0; py < image.height(); ++py)
                for (int px = 0; px < image.width(); ++px)
                    if ((image.pixel(px, py) & 0xFFFFFF) == (mask & 0xFFFFFF))
                        image.setPixel(px, py, 0);
        }
        images.push_back(QPixmap::fromImage(image));
    }
}

void QtBackend::fillClient(HWND hwnd, NativePainter* painter, COLORREF color) {
    // The painter handed to the framework is a QPainter behind an opaque type, so it is cast back
    // before use.
    reinterpret_cast<QPainter*>(painter)->fillRect(widgetOf(hwnd)->rect(), toQColor(color));
}

void QtBackend::drawIcon(NativePainter* painter, int x, int y, HICON icon, int size) {
    reinterpret_cast<QPainter*>(painter)->drawPixmap(x, y, iconOf(icon).pixmap(size, size));
}

} // namespace platform::ui
