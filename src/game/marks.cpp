#include "game/marks.h"

#include <SDL.h>

#include "engine/catalogue.h"
#include "engine/engine_context.h"
#include "engine/entity.h"
#include "engine/scene.h"

namespace {

// Blits `source` (or the part `part` of it) into `target` with its top-left at
// (left, top), truncated toward zero. A position entirely off the target is
// skipped before it is narrowed to SDL's 16-bit rectangle: an enemy that a
// very long frame carried thousands of pixels away would otherwise wrap
// around onto the field (or overflow the conversion).
void paint(SDL_Surface* source, SDL_Rect* part, SDL_Surface* target, float left, float top) {
    if (!source || !target)
        return;
    const int w = part ? part->w : source->w;
    const int h = part ? part->h : source->h;
    if (!(left > -w && left < target->w && top > -h && top < target->h))
        return;
    SDL_Rect where;
    where.x = static_cast<Sint16>(static_cast<int>(left));
    where.y = static_cast<Sint16>(static_cast<int>(top));
    where.w = 0;
    where.h = 0;
    SDL_BlitSurface(source, part, target, &where);
}

}  // namespace

void paint_death_mark(scene& world, const entity& dead, int frame) {
    SDL_Surface* strip = dead.strip;
    if (!strip)
        return;
    const int s = strip->h;
    SDL_Rect part;
    part.x = static_cast<Sint16>(frame * s);
    part.y = 0;
    part.w = static_cast<Uint16>(s);
    part.h = static_cast<Uint16>(s);
    paint(strip, &part, world.context->images[img_playfield], dead.x - s / 2, dead.y - s / 2);
}

void paint_bite_mark(scene& world, float player_x, float player_y) {
    const int r1 = world.next_random();
    const int r2 = world.next_random();
    paint(world.context->images[img_bite_mark], nullptr, world.context->images[img_playfield],
          r1 % 60 + player_x - 30, r2 % 60 + player_y - 30);
}
