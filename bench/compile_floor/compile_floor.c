/* The floor of `plexor-cli compile`: a C program that reads the same
 * documents of a configuration and writes the same four image files with the
 * same guarantees (each file staged and synced in a sibling folder, the
 * folder synced, one exchange of the two folders' names, the parent synced),
 * but computes nothing: the four images are read ready-made from IMAGES_DIR
 * (the bin folder of an earlier `plexor-cli compile` of the same
 * configuration). Reading means the whole file and one pass over it that
 * finds every element and attribute, the least an XML reader must do.
 *
 * Usage: compile_floor CONFIG_DIR IMAGES_DIR */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static const char* const kDocuments[] = {
    "ParGen.xml",  "sdo.xml",          "sdo_server.xml",          "emcydef.xml",
    "emcyword.xml", "rpdodef.xml",     "sdopdo.xml",              "Transmit_Pdo.xml",
    "Transmit_PDO_Define.xml",          "NodeGuard.xml",
};
static const char* const kImages[] = {"bank.bin", "bank2.bin", "bank_ESP32_1.bin",
                                      "bank_ESP32_2.bin"};
enum { kImageCount = 4 };

static void fail(const char* what, const char* name) {
    fprintf(stderr, "compile_floor: %s %s: %s\n", what, name, strerror(errno));
    exit(1);
}

/* The whole file in memory; a missing document reads as empty. */
static char* read_all(const char* path, size_t* size) {
    *size = 0;
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return NULL;
        fail("cannot open", path);
    }
    struct stat st;
    if (fstat(fd, &st) != 0)
        fail("cannot stat", path);
    char* data = malloc((size_t)st.st_size + 1);
    size_t done = 0;
    while (done < (size_t)st.st_size) {
        const ssize_t got = read(fd, data + done, (size_t)st.st_size - done);
        if (got <= 0)
            fail("cannot read", path);
        done += (size_t)got;
    }
    close(fd);
    *size = done;
    return data;
}

/* Elements and attributes, found in one pass. */
static size_t scan(const char* data, size_t size) {
    size_t found = 0;
    int in_tag = 0;
    char quote = 0;
    for (size_t i = 0; i < size; ++i) {
        const char c = data[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (in_tag) {
            if (c == '"' || c == '\'')
                quote = c;
            else if (c == '=')
                ++found;
            else if (c == '>')
                in_tag = 0;
        } else if (c == '<') {
            in_tag = 1;
            ++found;
        }
    }
    return found;
}

static void write_synced(int dir, const char* name, const char* data, size_t size) {
    const int fd = openat(dir, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        fail("cannot create", name);
    size_t done = 0;
    while (done < size) {
        const ssize_t put = write(fd, data + done, size - done);
        if (put <= 0)
            fail("cannot write", name);
        done += (size_t)put;
    }
    if (fsync(fd) != 0 || close(fd) != 0)
        fail("cannot sync", name);
}

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: compile_floor CONFIG_DIR IMAGES_DIR\n");
        return 2;
    }
    const char* config = argv[1];
    char path[PATH_MAX];
    size_t elements = 0;
    for (size_t d = 0; d < sizeof kDocuments / sizeof kDocuments[0]; ++d) {
        snprintf(path, sizeof path, "%s/%s", config, kDocuments[d]);
        size_t size = 0;
        char* data = read_all(path, &size);
        elements += scan(data, size);
        free(data);
    }
    char* images[kImageCount];
    size_t sizes[kImageCount];
    for (int i = 0; i < kImageCount; ++i) {
        snprintf(path, sizeof path, "%s/%s", argv[2], kImages[i]);
        images[i] = read_all(path, &sizes[i]);
        if (images[i] == NULL)
            fail("no image", path);
    }

    const int parent = open(config, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0)
        fail("cannot open", config);
    char staging[] = ".bin.floor-XXXXXX";
    snprintf(path, sizeof path, "%s/%s", config, staging);
    if (mkdtemp(path) == NULL)
        fail("cannot create", path);
    const char* stage_name = strrchr(path, '/') + 1;
    const int stage = openat(parent, stage_name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (stage < 0)
        fail("cannot open", path);
    for (int i = 0; i < kImageCount; ++i)
        write_synced(stage, kImages[i], images[i], sizes[i]);
    if (fsync(stage) != 0)
        fail("cannot sync", path);
    if (renameat2(parent, stage_name, parent, "bin", RENAME_EXCHANGE) != 0)
        fail("cannot exchange", path);
    if (fsync(parent) != 0)
        fail("cannot sync", config);
    close(stage);
    /* The old images, now under the staging folder's name, go. */
    const int old = openat(parent, stage_name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (old >= 0) {
        for (int i = 0; i < kImageCount; ++i)
            unlinkat(old, kImages[i], 0);
        close(old);
    }
    unlinkat(parent, stage_name, AT_REMOVEDIR);
    close(parent);
    for (int i = 0; i < kImageCount; ++i)
        free(images[i]);
    return elements > 0 ? 0 : 1;
}
