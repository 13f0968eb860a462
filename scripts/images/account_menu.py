"""Images of the account menu, the about page and the notice list."""
import math

from _draw import (BLUE, GREY, LIGHT_GREY, ORANGE, RED, WHITE, GREEN, chevron, circle, fill,
                   polyline, rounded_rect, stroke)

ICON_LINE = 1.6


def tel(ctx, w, h):
    """A mobile phone: the user's own number."""
    rounded_rect(ctx, w * 0.28, h * 0.08, w * 0.44, h * 0.84, 3)
    stroke(ctx, BLUE, ICON_LINE)
    ctx.move_to(w * 0.42, h * 0.2)
    ctx.line_to(w * 0.58, h * 0.2)
    stroke(ctx, BLUE, 1.2)
    circle(ctx, w / 2, h * 0.8, 1.3)
    fill(ctx, BLUE)


def repair(ctx, w, h):
    """A spanner: maintenance records."""
    ctx.save()
    ctx.translate(w / 2, h / 2)
    ctx.rotate(-math.pi / 4)
    ctx.move_to(0, -h * 0.05)
    ctx.line_to(0, h * 0.38)
    stroke(ctx, ORANGE, 3.2)
    ctx.arc(0, -h * 0.2, w * 0.18, math.radians(-60), math.radians(240))
    stroke(ctx, ORANGE, 3)
    ctx.restore()


def shield(ctx, w, h):
    """A shield with a tick: insurance records."""
    polyline(ctx, [(w / 2, h * 0.06), (w * 0.86, h * 0.2), (w * 0.82, h * 0.58),
                   (w / 2, h * 0.94), (w * 0.18, h * 0.58), (w * 0.14, h * 0.2)])
    ctx.close_path()
    fill(ctx, GREEN)
    polyline(ctx, [(w * 0.33, h * 0.5), (w * 0.46, h * 0.63), (w * 0.68, h * 0.38)])
    stroke(ctx, WHITE, 2)


def price_tag(ctx, w, h):
    """A price tag with the yuan sign: valuations."""
    polyline(ctx, [(w * 0.08, h * 0.5), (w * 0.45, h * 0.1), (w * 0.92, h * 0.1),
                   (w * 0.92, h * 0.9), (w * 0.45, h * 0.9)])
    ctx.close_path()
    fill(ctx, BLUE)
    circle(ctx, w * 0.34, h * 0.5, 1.6)
    fill(ctx, WHITE)
    polyline(ctx, [(w * 0.55, h * 0.3), (w * 0.67, h * 0.47), (w * 0.79, h * 0.3)])
    stroke(ctx, WHITE, 1.4)
    ctx.move_to(w * 0.67, h * 0.47)
    ctx.line_to(w * 0.67, h * 0.75)
    ctx.move_to(w * 0.57, h * 0.55)
    ctx.line_to(w * 0.77, h * 0.55)
    stroke(ctx, WHITE, 1.4)


def phone(ctx, w, h):
    """A handset: the hotline."""
    ctx.save()
    ctx.translate(w / 2, h / 2)
    ctx.rotate(math.radians(-40))
    ctx.move_to(-w * 0.36, -h * 0.06)
    ctx.curve_to(-w * 0.36, -h * 0.32, w * 0.36, -h * 0.32, w * 0.36, -h * 0.06)
    stroke(ctx, GREEN, 3.2)
    rounded_rect(ctx, -w * 0.44, -h * 0.1, w * 0.2, h * 0.24, 1.5)
    rounded_rect(ctx, w * 0.24, -h * 0.1, w * 0.2, h * 0.24, 1.5)
    fill(ctx, GREEN)
    ctx.restore()


def about(ctx, w, h):
    """An "i" in a circle: about us."""
    circle(ctx, w / 2, h / 2, w * 0.42)
    fill(ctx, BLUE)
    circle(ctx, w / 2, h * 0.3, 1.4)
    fill(ctx, WHITE)
    ctx.move_to(w / 2, h * 0.44)
    ctx.line_to(w / 2, h * 0.74)
    stroke(ctx, WHITE, 2.2)


def version(ctx, w, h):
    """A tag with "V": the version."""
    rounded_rect(ctx, w * 0.1, h * 0.14, w * 0.8, h * 0.72, 3)
    fill(ctx, GREY)
    polyline(ctx, [(w * 0.33, h * 0.32), (w / 2, h * 0.68), (w * 0.67, h * 0.32)])
    stroke(ctx, WHITE, 2)


def log_out_button(ctx, w, h):
    rounded_rect(ctx, 0.5, 0.5, w - 1, h - 1, 5)
    fill(ctx, RED)


def update_badge(ctx, w, h):
    """The "new" badge of a menu row."""
    rounded_rect(ctx, 0, 0, w, h, h / 2)
    fill(ctx, RED)
    ctx.set_source_rgb(*WHITE)
    ctx.select_font_face("sans-serif", 0, 1)
    ctx.set_font_size(h * 0.7)
    extents = ctx.text_extents("new")
    ctx.move_to((w - extents.width) / 2 - extents.x_bearing, (h - extents.height) / 2 - extents.y_bearing)
    ctx.show_text("new")


def logo(ctx, w, h):
    """The app's mark on the about page: a car under a magnifier, in the app's blue."""
    rounded_rect(ctx, 0, 0, w, h, w * 0.22)
    fill(ctx, BLUE)
    # The car's body and wheels.
    polyline(ctx, [(w * 0.16, h * 0.62), (w * 0.2, h * 0.5), (w * 0.3, h * 0.48), (w * 0.38, h * 0.36),
                   (w * 0.6, h * 0.36), (w * 0.7, h * 0.48), (w * 0.8, h * 0.5), (w * 0.84, h * 0.62)])
    ctx.close_path()
    fill(ctx, WHITE)
    for cx in (w * 0.32, w * 0.68):
        circle(ctx, cx, h * 0.64, w * 0.07)
        fill(ctx, BLUE)
        circle(ctx, cx, h * 0.64, w * 0.04)
        fill(ctx, WHITE)
    # The magnifier over the roof.
    circle(ctx, w * 0.62, h * 0.3, w * 0.12)
    stroke(ctx, ORANGE, w * 0.04)
    ctx.move_to(w * 0.71, h * 0.39)
    ctx.line_to(w * 0.8, h * 0.48)
    stroke(ctx, ORANGE, w * 0.05)


def unread_dot(ctx, w, h):
    circle(ctx, w / 2, h / 2, w / 2 - 0.5)
    fill(ctx, RED)


def select_off(ctx, w, h):
    circle(ctx, w / 2, h / 2, w / 2 - 1)
    stroke(ctx, GREY, 1.3)


def select_on(ctx, w, h):
    circle(ctx, w / 2, h / 2, w / 2 - 0.5)
    fill(ctx, BLUE)
    polyline(ctx, [(w * 0.28, h * 0.52), (w * 0.44, h * 0.68), (w * 0.73, h * 0.36)])
    stroke(ctx, WHITE, 1.8)


def arrow(ctx, w, h):
    chevron(ctx, w * 0.35, h * 0.2, w * 0.3, h * 0.6, "right", GREY, 1.6)


def hairline(ctx, w, h):
    ctx.rectangle(0, 0, w, h)
    fill(ctx, LIGHT_GREY)


IMAGES = {
    "icon_tel": (22, 22, tel),
    "icon_repair2": (22, 22, repair),
    "icon_evaluation2": (22, 22, shield),
    "icon_insurance2": (22, 22, price_tag),
    "icon_phone": (22, 22, phone),
    "icon_about": (22, 22, about),
    "icon_ver": (22, 22, version),
    "login_out_btn": (280, 44, log_out_button),
    "icon_update_new": (30, 14, update_badge),
    "about_logo": (80, 80, logo),
    "message_unread_point": (8, 8, unread_dot),
    "message_select_normal": (20, 20, select_off),
    "message_select_selected": (20, 20, select_on),
    "message_detail_arrow": (12, 16, arrow),
    "message_line": (2, 1, hairline),
}
