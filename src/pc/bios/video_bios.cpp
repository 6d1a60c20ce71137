#include "pc/bios/video_bios.h"

#include <cstring>

namespace pc::bios {

namespace {

constexpr BYTE vbe_supported = 0x4F;  // AL on return from a VBE function
constexpr BYTE vbe_success = 0x00;    // AH
constexpr BYTE vbe_failure = 0x01;

void vbe_status(REGS& out, bool ok) {
    out.h.al = vbe_supported;
    out.h.ah = ok ? vbe_success : vbe_failure;
}

void scroll_up(VideoAdapter& video) {
    BYTE* text = video.text();
    constexpr std::size_t row_bytes = VideoAdapter::columns * 2;
    std::memmove(text, text + row_bytes, VideoAdapter::text_bytes - row_bytes);
    // The new line takes the attribute of the cell the cursor is on.
    BYTE attribute = video.attribute(video.cursor().column, VideoAdapter::rows - 1);
    for (std::size_t i = VideoAdapter::text_bytes - row_bytes; i < VideoAdapter::text_bytes;
         i += 2) {
        text[i] = ' ';
        text[i + 1] = attribute;
    }
}

void vbe(VideoAdapter& video, const REGS& in, REGS& out) {
    switch (in.h.al) {
        case 0x02:  // set SuperVGA video mode
            vbe_status(out, video.set_vbe_mode(in.x.bx));
            break;
        case 0x05:               // CPU video memory window control
            if (in.h.bl != 0) {  // only window A
                vbe_status(out, false);
            } else if (in.h.bh == 0x00) {
                vbe_status(out, video.set_bank(in.x.dx));
            } else if (in.h.bh == 0x01) {
                out.x.dx = video.bank();
                vbe_status(out, true);
            } else {
                vbe_status(out, false);
            }
            break;
        default:
            vbe_status(out, false);
            break;
    }
}

}  // namespace

void teletype(VideoAdapter& video, BYTE ch) {
    VideoAdapter::Cursor c = video.cursor();
    switch (ch) {
        case 7:  // BEL: the PC beeps; nothing to show
            return;
        case 8:
            if (c.column > 0) --c.column;
            break;
        case 10:
            ++c.row;
            break;
        case 13:
            c.column = 0;
            break;
        default:
            video.text()[(c.row * VideoAdapter::columns + c.column) * 2] = ch;
            if (++c.column == VideoAdapter::columns) {
                c.column = 0;
                ++c.row;
            }
            break;
    }
    if (c.row == VideoAdapter::rows) {
        scroll_up(video);
        c.row = VideoAdapter::rows - 1;
    }
    video.set_cursor(c);
}

void video_bios(VideoAdapter& video, const REGS& in, REGS& out) {
    out = in;
    switch (in.h.ah) {
        case 0x00:  // set video mode; only the colour text mode is offered
            if ((in.h.al & 0x7F) == VideoAdapter::text_mode) video.set_text_mode();
            break;
        case 0x01:  // set cursor shape
            video.set_cursor_shape({in.h.ch, in.h.cl});
            break;
        case 0x02:  // set cursor position (page 0)
            video.set_cursor({in.h.dl, in.h.dh});
            break;
        case 0x03: {  // get cursor position and shape
            VideoAdapter::Cursor c = video.cursor();
            out.h.dl = static_cast<BYTE>(c.column);
            out.h.dh = static_cast<BYTE>(c.row);
            out.h.ch = video.cursor_shape().start;
            out.h.cl = video.cursor_shape().end;
            break;
        }
        case 0x0E:  // teletype output
            teletype(video, in.h.al);
            break;
        case 0x4F:  // VESA BIOS Extension
            vbe(video, in, out);
            break;
        default:  // not offered: registers come back unchanged
            break;
    }
}

}  // namespace pc::bios
