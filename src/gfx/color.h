// Colour type shared by the GUI script, the menus and the text.
#pragma once

// Four components, nominally 0 to 1. Only draw_rect reads the alpha; text and
// fills take red, green and blue alone.
struct rgba_color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
};
