#include "test_font.h"

SDL_Surface* make_font_image(int width, int height, const std::vector<marker_run>& runs) {
    return build_font_image({width, height, runs, palette_column_colors, 2, height, true});
}

SDL_Surface* make_uniform_font_image(int body, int height) {
    std::vector<marker_run> runs = uniform_runs(109, body, 2);
    // One spare column after the last run, so it does not touch the edge.
    return make_font_image(runs.back().stop + 1, height, runs);
}

test_font::test_font(SDL_Surface* image) : image(image) {
    font_build(f, image);
}

test_font::~test_font() {
    if (image)
        SDL_FreeSurface(image);
}
