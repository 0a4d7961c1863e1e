// A stand-in for the game's replay verifier that writes the descriptors it
// was started with to "inherited_fds" in the folder it runs in (one line,
// "0 1 2" when it inherited nothing else), then answers as the game does for a replay that
// reproduces a 10-point game. The server must hand a verifier only its
// standard input, output and error.
#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <string>
#include <vector>

int main(int argc, char**) {
    if (argc != 3)
        return 3;
    DIR* folder = opendir("/proc/self/fd");
    if (!folder)
        return 3;
    std::vector<int> open_fds;
    // The listing's own descriptor is the one this program opened itself.
    const int own = dirfd(folder);
    while (const dirent* entry = readdir(folder)) {
        if (entry->d_name[0] == '.')
            continue;
        const int fd = atoi(entry->d_name);
        if (fd != own)
            open_fds.push_back(fd);
    }
    closedir(folder);
    std::sort(open_fds.begin(), open_fds.end());
    std::string line;
    for (int fd : open_fds)
        line += (line.empty() ? "" : " ") + std::to_string(fd);
    FILE* out = fopen("inherited_fds", "w");
    if (!out || fprintf(out, "%s\n", line.c_str()) < 0 || fclose(out) != 0)
        return 3;
    puts("score 10, passes 1, state hash matches");
    return 0;
}
