#include "engine/scene.h"

#include <typeinfo>

#include "engine/current_context.h"
#include "engine/engine.h"
#include "engine/entity.h"
#include "engine/platform.h"
#include "gfx/picture_window.h"

scene::scene() : context(&engine_ctx()) {}

void scene::play_sound(Mix_Chunk* chunk, int channel, int loops) const {
    // An empty catalogue slot is simply silent.
    if (context->audio_ok != 1 || !chunk)
        return;
    context->seam->play_channel(channel, chunk, loops);
}

// The ring owns its entities, so a scene that goes away takes them along.
scene::~scene() {
    clear();
}

int scene::run_frame() {
    return 1;
}

void scene::insert(entity* e) {
    if (!e)
        return;
    // Nothing reads the birth time before this: the creator only fills in
    // the place, image and motion.
    e->birth_time = input.clock;
    if (!ring) {
        e->next = e;
        e->prev = e;
        ring = e;
        link_target(e, true);
        return;
    }
    entity* first = ring->next;
    if (ring->depth <= e->depth) {
        // Appended after the last entity: equal depths keep insertion order.
        e->prev = ring;
        e->next = first;
        ring->next = e;
        first->prev = e;
        ring = e;
        link_target(e, true);
        return;
    }
    // The last entity is deeper, so this walk stops at `ring` at the latest.
    entity* at = first;
    while (at->depth < e->depth)
        at = at->next;
    e->next = at;
    e->prev = at->prev;
    at->prev->next = e;
    at->prev = e;
    link_target(e, false);
}

void scene::link_target(entity* e, bool appended) {
    e->next_target = nullptr;
    e->prev_target = nullptr;
    if (e->kind != kind_target)
        return;
    grid_ready_ = 0;
    // The same rule as the ring's: an entity appended to the ring comes after
    // every target; one put before the first entity of at least its depth
    // comes before the first target of at least its depth, since the ring's
    // targets keep the ring's (depth) order.
    entity* before = nullptr;
    if (!appended) {
        before = first_target_;
        while (before && before->depth < e->depth)
            before = before->next_target;
    }
    e->next_target = before;
    e->prev_target = before ? before->prev_target : last_target_;
    if (e->prev_target)
        e->prev_target->next_target = e;
    else
        first_target_ = e;
    if (before)
        before->prev_target = e;
    else
        last_target_ = e;
}

void scene::unlink_target(entity* e) {
    // Membership, not the kind, decides: the list never keeps a dangling entity.
    if (!e->prev_target && first_target_ != e)
        return;
    // The grid must never hand out an entity that is gone.
    grid_ready_ = 0;
    if (e->prev_target)
        e->prev_target->next_target = e->next_target;
    else
        first_target_ = e->next_target;
    if (e->next_target)
        e->next_target->prev_target = e->prev_target;
    else
        last_target_ = e->prev_target;
    e->next_target = nullptr;
    e->prev_target = nullptr;
}

void scene::remove(entity* e) {
    if (!e)
        return;
    if (e->next == e) {
        ring = nullptr;
        pass_next_ = nullptr;
    } else {
        e->prev->next = e->next;
        e->next->prev = e->prev;
        if (ring == e)
            ring = e->prev;
        if (pass_next_ == e)
            pass_next_ = e->next;
    }
    if (e->update_pending) {
        e->update_pending = 0;
        --pass_pending_;
    }
    unlink_target(e);
    e->next = nullptr;
    e->prev = nullptr;
    delete e;
}

void scene::clear() {
    while (ring)
        remove(ring);
}

void scene::update_all() {
    if (!ring || in_update_pass_)
        return;
    in_update_pass_ = 1;
    // Mark who is here now; the walk visits exactly these, skipping entities
    // that updates insert on the way.
    pass_pending_ = 0;
    entity* e = ring;
    do {
        e->update_pending = 1;
        ++pass_pending_;
        e = e->next;
    } while (e != ring);
    pass_next_ = ring->next;
    grid_ready_ = 0;  // targets may have moved since the last pass

    while (pass_pending_ > 0 && pass_next_) {
        entity* current = pass_next_;
        // pass_pending_ > 0 means a marked entity is still in the ring, so
        // this stops within one round.
        while (!current->update_pending)
            current = current->next;
        current->update_pending = 0;
        --pass_pending_;
        // Set before the update: remove() moves it on when an update removes
        // the successor.
        pass_next_ = current->next;
        if (current->alive) {
            // Decided before the update: afterwards `current` may be gone.
            const bool still = leaves_targets_alone(current);
            if (!still)
                grid_ready_ = 0;
            pass_current_ = current;
            current->update();
            pass_current_ = nullptr;
            if (!still)
                grid_ready_ = 0;
        } else {
            remove(current);
        }
    }
    pass_next_ = nullptr;
    pass_pending_ = 0;
    in_update_pass_ = 0;
}

bool scene::is_listed_target(const entity* e) const {
    return e->prev_target || first_target_ == e;
}

bool scene::leaves_targets_alone(const entity* e) const {
    // Exactly a moving_entity, and not in the list: its update is the plain
    // shot's, which moves only itself and takes only energy from a target.
    // A class derived from it may do anything in its own update, so only the
    // exact type counts.
    return typeid(*e) == typeid(moving_entity) && !is_listed_target(e);
}

moving_entity* scene::first_target_hit(const entity& shot) {
    if (use_target_grid && in_update_pass_ && pass_current_ == &shot) {
        if (!grid_ready_) {
            const int w =
                engine_ctx().screen && engine_ctx().screen->w > 0 ? engine_ctx().screen->w : 640;
            const int h =
                engine_ctx().screen && engine_ctx().screen->h > 0 ? engine_ctx().screen->h : 480;
            grid_ready_ = grid_.build(first_target_, w, h);
        }
        moving_entity* hit = nullptr;
        if (grid_ready_ && grid_.first_hit(shot, hit))
            return hit;
    }
    for (entity* e = first_target_; e; e = e->next_target) {
        if (moving_entity* hit = hit_target(shot, *e))
            return hit;
    }
    return nullptr;
}

void scene::draw_all() {
    if (!ring)
        return;
    entity* e = ring->next;
    for (;;) {
        const bool last = e == ring;
        entity* following = e->next;
        e->draw();
        if (last)
            break;
        e = following;
    }
}

int scene::run() {
    finished = 0;
    uint32_t start = platform().ticks();
    input.clock = start;
    while (finished == 0) {
        if (!platform().poll_event(&engine_ctx().current_event))
            engine_ctx().current_event.type = SDL_NOEVENT;
        // The pass that takes the quit event still runs its frame.
        if (engine_ctx().current_event.type == SDL_QUIT)
            finished = 1;
        // Unsigned difference: right across the tick counter's wrap too.
        frame_time = static_cast<float>((platform().ticks() - start) / 1000.0);
        start = platform().ticks();
        input.clock = start;
        run_frame();
        draw_cursor_sprite();
        if (engine_ctx().screen)
            show_picture(engine_ctx().screen);
    }
    return 1;
}
