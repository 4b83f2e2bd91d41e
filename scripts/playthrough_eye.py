#!/usr/bin/env python3
"""The playthrough's eyes: looks at one screenshot of the playing screen and says what a player
would do next. Reads a binary PPM of the game window on stdin and prints one line:

    fire X Y    aim at X, Y (window pixels) and fire: a ball there has the colour loaded
    swap X Y    the next ball matches a ball at X, Y better: swap first
    window      a window covers the middle of the screen (statistics, lost life, menus)
    none        nothing to aim at

It tells balls from the sand and the water by their strong, pure colours, groups touching pixels
into blobs, takes the ball at the submarine's nose as the loaded one and the small one in its
cradle as the next, and prefers the largest blob of a colour on the track: a shot there makes a
group of three. Pure Python, no packages beyond the standard library.
"""
import colorsys
import sys

STEP = 3  # sample every third pixel: balls are 20 px or more across


def read_ppm(data):
    parts = []
    i = 0
    while len(parts) < 4:
        while data[i:i + 1].isspace():
            i += 1
        if data[i:i + 1] == b"#":
            while data[i:i + 1] not in (b"\n", b""):
                i += 1
            continue
        j = i
        while not data[j:j + 1].isspace():
            j += 1
        parts.append(data[i:j])
        i = j
    if parts[0] != b"P6" or int(parts[3]) != 255:
        raise ValueError("not an 8-bit binary PPM")
    return int(parts[1]), int(parts[2]), data[i + 1:]


def colour_class(r, g, b):
    """A ball colour index by hue, or None for sand, water, glass, white and shadows."""
    h, s, v = colorsys.rgb_to_hsv(r / 255, g / 255, b / 255)
    if s < 0.45 or v < 0.3:
        return None
    hue = h * 360
    # The sand is a pale orange: warm hues count only when they are strong.
    for name, lo, hi, least in (("red", 345, 375, 0.5), ("orange", 15, 38, 0.65), ("yellow", 38, 70, 0.65),
                                ("green", 80, 165, 0.45), ("cyan", 170, 198, 0.5), ("blue", 198, 250, 0.5),
                                ("purple", 255, 330, 0.45)):
        if (lo <= hue < hi or lo <= hue + 360 < hi) and s >= least:
            return name
    return None


def blobs(width, height, pixels):
    cols, rows = width // STEP, height // STEP
    grid = [[None] * cols for _ in range(rows)]
    for gy in range(rows):
        row = gy * STEP * width
        for gx in range(cols):
            k = 3 * (row + gx * STEP)
            grid[gy][gx] = colour_class(pixels[k], pixels[k + 1], pixels[k + 2])
    seen = [[False] * cols for _ in range(rows)]
    found = []
    for gy in range(rows):
        for gx in range(cols):
            c = grid[gy][gx]
            if c is None or seen[gy][gx]:
                continue
            stack = [(gx, gy)]
            seen[gy][gx] = True
            cells = []
            while stack:
                x, y = stack.pop()
                cells.append((x, y))
                for nx, ny in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
                    if 0 <= nx < cols and 0 <= ny < rows and not seen[ny][nx] and grid[ny][nx] == c:
                        seen[ny][nx] = True
                        stack.append((nx, ny))
            if len(cells) < 6:
                continue
            xs = [x for x, _ in cells]
            ys = [y for _, y in cells]
            found.append({"colour": c, "size": len(cells), "x": STEP * sum(xs) / len(xs),
                          "y": STEP * sum(ys) / len(ys), "top": STEP * min(ys), "bottom": STEP * max(ys)})
    return found


def window_shown(width, height, pixels):
    """The GUI windows' glass: a deep, even blue over the middle of the screen."""
    hits = total = 0
    for y in range(height * 2 // 5, height * 3 // 5, 6):
        for x in range(width * 3 // 8, width * 5 // 8, 6):
            k = 3 * (y * width + x)
            r, g, b = pixels[k], pixels[k + 1], pixels[k + 2]
            total += 1
            hits += b > 90 and b > r + 50 and g < b
    return hits > total * 0.6


def decide(width, height, pixels):
    if window_shown(width, height, pixels):
        return "window"
    found = blobs(width, height, pixels)
    ship = [f for f in found if f["colour"] == "yellow" and f["y"] > height * 0.6]
    if not ship:
        return "none"
    hull = max(ship, key=lambda f: f["size"])
    # The two balls the submarine carries; small blobs there are glints and bubbles.
    near = [f for f in found if f is not hull and abs(f["x"] - hull["x"]) < 60 and f["y"] > hull["top"] - 50
            and f["colour"] != "yellow" and f["size"] >= 25]
    track = [f for f in found if f not in near and f is not hull and f["y"] < height * 0.75 and f["y"] > 90
             and f["colour"] != "yellow" and f["size"] >= 15]
    if not near or not track:
        return "none"
    near = sorted(near, key=lambda f: -f["size"])[:2]
    near.sort(key=lambda f: f["y"])
    loaded = near[0]["colour"]  # the ball at the nose sits highest on the screen
    following = near[1]["colour"] if len(near) > 1 else None

    def best(colour):
        same = [f for f in track if f["colour"] == colour]
        return max(same, key=lambda f: (f["size"], f["y"])) if same else None

    target = best(loaded)
    other = best(following) if following and following != loaded else None
    if other and (not target or other["size"] > 1.6 * target["size"]):
        return "swap %d %d" % (other["x"], other["y"])
    if target:
        return "fire %d %d" % (target["x"], target["y"])
    # Nothing of the loaded colour on the track: put it at the far end, where it harms least.
    far = min(track, key=lambda f: f["y"])
    return "fire %d %d" % (far["x"], far["y"])


def main():
    width, height, pixels = read_ppm(sys.stdin.buffer.read())
    print(decide(width, height, pixels))


if __name__ == "__main__":
    main()
