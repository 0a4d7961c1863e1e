#include "test_font.h"

int column_index(int x) {
    return first_column_index + x % column_index_count;
}

uint32_t column_color(SDL_Surface* target, int x) {
    const int i = column_index(x);
    return SDL_MapRGB(target->format, static_cast<Uint8>(i), static_cast<Uint8>(255 - i),
                      static_cast<Uint8>(i * 37));
}

SDL_Surface* make_font_image(int width, int height, const std::vector<marker_run>& runs) {
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, 8, 0, 0, 0, 0);
    SDL_Color pal[256];
    for (int i = 0; i < 256; ++i) {
        if (i < first_column_index) {
            pal[i].r = pal[i].g = pal[i].b = static_cast<Uint8>(i * 17);
        } else {
            pal[i].r = static_cast<Uint8>(i);
            pal[i].g = static_cast<Uint8>(255 - i);
            pal[i].b = static_cast<Uint8>(i * 37);
        }
        pal[i].unused = 0;
    }
    pal[marker_index].r = 255;
    pal[marker_index].g = 0;
    pal[marker_index].b = 255;
    SDL_SetPalette(s, SDL_LOGPAL | SDL_PHYSPAL, pal, 0, 256);

    Uint8* px = static_cast<Uint8*>(s->pixels);
    std::vector<bool> in_run(width, false);
    for (const marker_run& r : runs) {
        for (int x = r.start; x < r.stop && x < width; ++x)
            in_run[x] = true;
    }
    for (int x = 0; x < width; ++x) {
        px[x] = in_run[x] ? marker_index : 0;
        if (height > 1)
            px[s->pitch + x] = static_cast<Uint8>(column_index(x));
        for (int y = 2; y < height; ++y)
            px[y * s->pitch + x] = in_run[x] ? 0 : 15;
    }
    return s;
}

std::vector<marker_run> runs_for_bodies(const std::vector<int>& bodies, int run_width) {
    std::vector<marker_run> runs;
    int x = 0;
    for (size_t k = 0; k <= bodies.size(); ++k) {
        runs.push_back({x, x + run_width});
        x += run_width;
        if (k < bodies.size())
            x += bodies[k];
    }
    return runs;
}

int body_start(const std::vector<int>& bodies, int run_width, int k) {
    int x = run_width;
    for (int j = 0; j < k; ++j)
        x += bodies[j] + run_width;
    return x;
}

SDL_Surface* make_uniform_font_image(int body, int height) {
    std::vector<int> bodies(109, body);
    std::vector<marker_run> runs = runs_for_bodies(bodies, 2);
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
