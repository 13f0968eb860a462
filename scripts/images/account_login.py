"""Images of the log-in, registration and password screens."""
import math

from _draw import BLUE, WHITE, circle, fill, polyline, rounded_rect, stroke

PALE_BLUE = (137 / 255, 198 / 255, 238 / 255)


def header(ctx, w, h):
    """The app's mark on the log-in screen: a car under a magnifying glass in a white disc."""
    cx, cy, r = w / 2, h / 2, w / 2 - 2
    circle(ctx, cx, cy, r)
    fill(ctx, WHITE)
    circle(ctx, cx, cy, r - 6)
    stroke(ctx, PALE_BLUE, 2)
    # The car: body, cabin and wheels.
    body_y = cy + 2
    rounded_rect(ctx, cx - 34, body_y - 4, 68, 20, 6)
    fill(ctx, BLUE)
    polyline(ctx, [(cx - 22, body_y - 3), (cx - 14, body_y - 20), (cx + 14, body_y - 20), (cx + 24, body_y - 3)])
    ctx.close_path()
    fill(ctx, BLUE)
    polyline(ctx, [(cx - 15, body_y - 5), (cx - 10, body_y - 16), (cx - 2, body_y - 16), (cx - 2, body_y - 5)])
    ctx.close_path()
    fill(ctx, WHITE)
    polyline(ctx, [(cx + 2, body_y - 5), (cx + 2, body_y - 16), (cx + 11, body_y - 16), (cx + 17, body_y - 5)])
    ctx.close_path()
    fill(ctx, WHITE)
    for wx in (cx - 19, cx + 19):
        circle(ctx, wx, body_y + 16, 7)
        fill(ctx, WHITE)
        circle(ctx, wx, body_y + 16, 5)
        fill(ctx, (0.2, 0.2, 0.2))
    # The magnifying glass over the car's front.
    gx, gy, gr = cx + 20, cy - 22, 13
    circle(ctx, gx, gy, gr)
    fill(ctx, WHITE, 0.55)
    circle(ctx, gx, gy, gr)
    stroke(ctx, (245 / 255, 150 / 255, 30 / 255), 4)
    ctx.move_to(gx + gr * math.cos(math.pi / 4), gy + gr * math.sin(math.pi / 4))
    ctx.line_to(gx + (gr + 14) * math.cos(math.pi / 4), gy + (gr + 14) * math.sin(math.pi / 4))
    stroke(ctx, (245 / 255, 150 / 255, 30 / 255), 6)


def phone(colour):
    def draw(ctx, w, h):
        rounded_rect(ctx, w * 0.28, h * 0.08, w * 0.44, h * 0.84, 2.5)
        stroke(ctx, colour, 1.6)
        ctx.move_to(w * 0.42, h * 0.2)
        ctx.line_to(w * 0.58, h * 0.2)
        stroke(ctx, colour, 1.4)
        circle(ctx, w / 2, h * 0.78, 1.3)
        fill(ctx, colour)

    return draw


def lock(colour):
    def draw(ctx, w, h):
        ctx.new_sub_path()
        ctx.arc(w / 2, h * 0.4, w * 0.2, math.pi, 2 * math.pi)
        ctx.line_to(w * 0.7, h * 0.48)
        ctx.move_to(w * 0.3, h * 0.4)
        ctx.line_to(w * 0.3, h * 0.48)
        stroke(ctx, colour, 1.6)
        rounded_rect(ctx, w * 0.18, h * 0.46, w * 0.64, h * 0.46, 2.5)
        fill(ctx, colour)
        circle(ctx, w / 2, h * 0.66, 1.6)
        fill(ctx, WHITE if colour != WHITE else BLUE)

    return draw


def code(ctx, w, h):
    """An envelope with a tick: the SMS code."""
    rounded_rect(ctx, w * 0.1, h * 0.22, w * 0.8, h * 0.56, 2)
    stroke(ctx, BLUE, 1.6)
    polyline(ctx, [(w * 0.12, h * 0.26), (w / 2, h * 0.55), (w * 0.88, h * 0.26)])
    stroke(ctx, BLUE, 1.4)


IMAGES = {
    "login_header": (120, 120, header),
    "login_phone": (20, 20, phone(WHITE)),
    "login_lock": (20, 20, lock(WHITE)),
    "register_phone": (20, 20, phone(BLUE)),
    "register_lock": (20, 20, lock(BLUE)),
    "register_code": (20, 20, code),
}
