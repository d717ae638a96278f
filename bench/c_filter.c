/* The codec work of the filter as a plain C program with zlib: reads a PRAY
 * file on standard input, inflates every block, inflates and deflates each
 * creature archive's payload, deflates every block at level 6 and writes the
 * file on standard output. No checks beyond zlib's: the least a process
 * doing this work costs, start-up included. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <zlib.h>

enum { HEADER = 144, ARCHIVE_HEADER = 79 };

static unsigned long read_u32(const unsigned char* p) {
  return (unsigned long)p[0] | (unsigned long)p[1] << 8 | (unsigned long)p[2] << 16 |
         (unsigned long)p[3] << 24;
}

static void write_u32(unsigned char* p, unsigned long v) {
  for (int i = 0; i < 4; ++i) p[i] = (unsigned char)(v >> (8 * i));
}

/* Inflates `in` into a new buffer, starting with a capacity of `hint` bytes. */
static unsigned char* inflate_all(const unsigned char* in, size_t size, size_t hint, size_t* out_size) {
  z_stream s;
  memset(&s, 0, sizeof s);
  if (inflateInit(&s) != Z_OK) exit(1);
  size_t capacity = hint > 0 ? hint + 1 : size * 8 + 64;
  unsigned char* out = malloc(capacity);
  s.next_in = (unsigned char*)in;
  s.avail_in = (uInt)size;
  int code = Z_OK;
  while (code == Z_OK) {
    if (s.total_out == capacity) out = realloc(out, capacity *= 2);
    s.next_out = out + s.total_out;
    s.avail_out = (uInt)(capacity - s.total_out);
    code = inflate(&s, Z_NO_FLUSH);
  }
  if (code != Z_STREAM_END) exit(1);
  *out_size = s.total_out;
  inflateEnd(&s);
  return out;
}

/* Deflates `in` at level 6 behind `front` bytes left for the caller. */
static unsigned char* deflate_all(const unsigned char* in, size_t size, size_t front, size_t* out_size) {
  z_stream s;
  memset(&s, 0, sizeof s);
  if (deflateInit(&s, 6) != Z_OK) exit(1);
  const size_t bound = deflateBound(&s, (uLong)size);
  unsigned char* out = malloc(front + bound);
  s.next_in = (unsigned char*)in;
  s.avail_in = (uInt)size;
  s.next_out = out + front;
  s.avail_out = (uInt)bound;
  if (deflate(&s, Z_FINISH) != Z_STREAM_END) exit(1);
  *out_size = front + s.total_out;
  deflateEnd(&s);
  return out;
}

int main(void) {
  size_t size = 0, capacity = 1 << 16;
  unsigned char* file = malloc(capacity);
  for (size_t got; (got = fread(file + size, 1, capacity - size, stdin)) > 0;) {
    size += got;
    if (size == capacity) file = realloc(file, capacity *= 2);
  }
  if (size < 4 || memcmp(file, "PRAY", 4) != 0) return 1;
  fwrite("PRAY", 1, 4, stdout);
  for (size_t p = 4; size - p >= HEADER;) {
    const unsigned char* header = file + p;
    const size_t stored = read_u32(header + 132);
    if (size - p - HEADER < stored) break;
    size_t data_size = 0;
    unsigned char* data = inflate_all(header + HEADER, stored, read_u32(header + 136), &data_size);
    if (memcmp(header, "CREA", 4) == 0) {
      size_t payload_size = 0;
      unsigned char* payload =
          inflate_all(data + ARCHIVE_HEADER, data_size - ARCHIVE_HEADER, 0, &payload_size);
      unsigned char* archive = deflate_all(payload, payload_size, ARCHIVE_HEADER, &data_size);
      memcpy(archive, data, ARCHIVE_HEADER);
      free(payload);
      free(data);
      data = archive;
    }
    size_t out_size = 0;
    unsigned char* out = deflate_all(data, data_size, HEADER, &out_size);
    memcpy(out, header, 132);
    write_u32(out + 132, (unsigned long)(out_size - HEADER));
    write_u32(out + 136, (unsigned long)data_size);
    write_u32(out + 140, 1);
    fwrite(out, 1, out_size, stdout);
    free(out);
    free(data);
    p += HEADER + stored;
  }
  free(file);
  return fflush(stdout) == 0 ? 0 : 1;
}
