"""Shapes and colours shared by the image tables."""
import math

BLUE = (0 / 255, 140 / 255, 221 / 255)
WHITE = (1, 1, 1)
RED = (230 / 255, 60 / 255, 50 / 255)
GREY = (0.6, 0.6, 0.6)
LIGHT_GREY = (0.93, 0.93, 0.93)
DARK = (0.2, 0.2, 0.2)
GREEN = (40 / 255, 170 / 255, 90 / 255)
ORANGE = (245 / 255, 150 / 255, 30 / 255)

CJK = "WenQuanYi Micro Hei"


def rounded_rect(ctx, x, y, w, h, r):
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
    ctx.close_path()


def circle(ctx, cx, cy, r):
    ctx.new_sub_path()
    ctx.arc(cx, cy, r, 0, 2 * math.pi)


def fill(ctx, colour, alpha=1.0):
    ctx.set_source_rgba(*colour, alpha)
    ctx.fill()


def stroke(ctx, colour, width, alpha=1.0):
    ctx.set_source_rgba(*colour, alpha)
    ctx.set_line_width(width)
    ctx.set_line_cap(1)  # round
    ctx.set_line_join(1)  # round
    ctx.stroke()


def polyline(ctx, points):
    ctx.move_to(*points[0])
    for point in points[1:]:
        ctx.line_to(*point)


def chevron(ctx, x, y, w, h, direction, colour, width):
    """An open arrow head inside the box, pointing "left", "right", "up" or "down"."""
    if direction == "left":
        points = [(x + w, y), (x, y + h / 2), (x + w, y + h)]
    elif direction == "right":
        points = [(x, y), (x + w, y + h / 2), (x, y + h)]
    elif direction == "up":
        points = [(x, y + h), (x + w / 2, y), (x + w, y + h)]
    else:
        points = [(x, y), (x + w / 2, y + h), (x + w, y)]
    polyline(ctx, points)
    stroke(ctx, colour, width)


def text(ctx, x, y, size, words, colour, centre=False):
    ctx.select_font_face(CJK)
    ctx.set_font_size(size)
    if centre:
        extents = ctx.text_extents(words)
        x -= extents.x_advance / 2
    ctx.move_to(x, y)
    ctx.set_source_rgb(*colour)
    ctx.show_text(words)
