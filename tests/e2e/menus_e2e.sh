#!/bin/bash
# The real game in Xvfb, played through its menus with the mouse: after the
# splash screens the main menu shows its buttons; "Authors" opens the credits,
# "Back" returns, and "Quit" ends the game with status 0.
source "$(dirname "$0")/e2e_lib.sh"
binary=$1 data=$2 work=$3
dir=$work/menus

e2e_start "$binary" "$data" "$dir"
e2e_skip_splashes

# The buttons of the main menu: centred at x 320, at y 318 (Play), 356
# (Authors) and 394 (Quit) in the generated script.
crop_buttons() { convert "$1" -crop 124x108+258+302 +repage "$2"; }
menu_shown() {
    e2e_shot "$dir/main.png" && crop_buttons "$dir/main.png" "$dir/main-buttons.png" &&
        [ "$(e2e_pixel 320 304)" != "$(e2e_pixel 320 240)" ]
}
e2e_wait_for 5 menu_shown || e2e_fail "the main menu did not appear"
sleep 0.3
e2e_shot "$dir/main.png"
crop_buttons "$dir/main.png" "$dir/main-buttons.png"

e2e_click 320 356
authors_shown() {
    e2e_shot "$dir/authors.png" && crop_buttons "$dir/authors.png" "$dir/authors-buttons.png" &&
        ! cmp -s <(convert "$dir/main-buttons.png" rgb:-) <(convert "$dir/authors-buttons.png" rgb:-)
}
e2e_wait_for 5 authors_shown || e2e_fail "the Authors button did not open the authors screen"

e2e_click 320 465
back_again() {
    e2e_shot "$dir/back.png" && crop_buttons "$dir/back.png" "$dir/back-buttons.png" &&
        cmp -s <(convert "$dir/main-buttons.png" rgb:-) <(convert "$dir/back-buttons.png" rgb:-)
}
e2e_wait_for 5 back_again || e2e_fail "the Back button did not return to the main menu"

e2e_click 320 394
e2e_wait_exit 10
[ "$E2E_STATUS" = "0" ] || e2e_fail "exit status $E2E_STATUS after Quit"
grep -q "isn't binded" "$dir/stderr.txt" && e2e_fail "a function of the script was not bound"
grep -q "ERROR" "$dir/stderr.txt" && e2e_fail "the GUI reported an error"
grep -q "ERROR\|WARNING" "$dir/LOGs/load-gui/main.gui.log" && e2e_fail "the script's load log has complaints"
e2e_finish "main menu, authors screen, back, quit"
