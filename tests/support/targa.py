"""TARGA files for the end-to-end tests: the 18-byte header described once,
as tools/tga_writer describes it for the C++ tests."""

import struct

TRUE_COLOUR = 2  # image type 2: uncompressed true colour
GREY = 3
TOP_LEFT = 0x20  # image descriptor: rows from the top


def targa_header(width, height, image_type=TRUE_COLOUR, bits=24, descriptor=TOP_LEFT):
    """The header of a file without an image ID or colour map."""
    return struct.pack("<BBBHHBHHHHBB", 0, 0, image_type, 0, 0, 0, 0, 0, width, height, bits,
                       descriptor)


def targa_file(width, height, pixels, image_type=TRUE_COLOUR, descriptor=TOP_LEFT):
    """A whole 24-bit file: the header, then `pixels`, blue, green and red
    for each pixel in the order the descriptor says."""
    return targa_header(width, height, image_type, 24, descriptor) + bytes(pixels)
