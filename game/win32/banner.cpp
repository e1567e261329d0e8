/*
 * Turns the JPEG embedded in the program into a bitmap that GDI can draw, using the Windows
 * Imaging Component. The first call to bannerBitmap decodes it and later calls return the same
 * handle. COM must be running on the calling thread by then, because a failed first attempt is
 * kept too.
 */
#include "banner.h"

#include "com.h"
#include "resource_ids.h"

#include <wincodec.h>
#include <wrl/client.h>

using Microsoft::WRL::ComPtr;

namespace {

HBITMAP decodeBanner()
{
    HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(GRIX_BANNER), RT_RCDATA);
    if (found == nullptr) return nullptr;
    // Resource memory belongs to the loaded program and needs no freeing; the stream below reads
    // it in place.
    auto* jpeg = static_cast<BYTE*>(LockResource(LoadResource(nullptr, found)));
    const DWORD size = SizeofResource(nullptr, found);

    ComPtr<IWICImagingFactory> factory;
    ComPtr<IWICStream> stream;
    ComPtr<IWICBitmapDecoder> decoder;
    ComPtr<IWICBitmapFrameDecode> frame;
    ComPtr<IWICFormatConverter> converter;
    // Each step needs the object made by the one before, and the first failure skips the rest; the
    // ComPtrs release whatever was made. The converter's 32-bit BGR output has the same pixel
    // layout as the bitmap below, so it can be copied straight in.
    if (FAILED(createInstance(CLSID_WICImagingFactory, IID_PPV_ARGS(&factory))) ||
        FAILED(factory->CreateStream(&stream)) ||
        FAILED(stream->InitializeFromMemory(jpeg, size)) ||
        FAILED(factory->CreateDecoderFromStream(stream.Get(), nullptr,
                                                WICDecodeMetadataCacheOnDemand, &decoder)) ||
        FAILED(decoder->GetFrame(0, &frame)) ||
        FAILED(factory->CreateFormatConverter(&converter)) ||
        FAILED(converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppBGR,
                                     WICBitmapDitherTypeNone, nullptr, 0,
                                     WICBitmapPaletteTypeCustom))) {
        return nullptr;
    }
    UINT width = 0;
    UINT height = 0;
    converter->GetSize(&width, &height);

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = static_cast<LONG>(width);
    // CopyPixels delivers the top row first; a positive height would show the picture upside down.
    info.bmiHeader.biHeight = -static_cast<LONG>(height); // rows from the top
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    if (bitmap == nullptr) return nullptr;
    // Four bytes a pixel keep rows on the 4-byte boundary a DIB needs, without padding: 512 pixels
    // take 2048 bytes.
    const UINT stride = width * 4;
    if (FAILED(
            converter->CopyPixels(nullptr, stride, stride * height, static_cast<BYTE*>(pixels)))) {
        DeleteObject(bitmap);
        return nullptr;
    }
    return bitmap;
}

} // namespace

HBITMAP bannerBitmap()
{
    // The handle is shared by all callers, so none of them may delete it.
    static const HBITMAP bitmap = decodeBanner();
    return bitmap;
}
