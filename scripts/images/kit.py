"""Images of the navigation look and the shared screens' furniture."""
from _draw import BLUE, GREY, LIGHT_GREY, WHITE, chevron, circle, fill, rounded_rect, stroke


def navigation_bar(ctx, w, h):
    ctx.rectangle(0, 0, w, h)
    fill(ctx, BLUE)


def back_arrow(ctx, w, h):
    chevron(ctx, w * 0.3, h * 0.2, w * 0.3, h * 0.6, "left", WHITE, 2.2)


def info(ctx, w, h):
    circle(ctx, w / 2, h / 2, w / 2 - 1)
    stroke(ctx, GREY, 1.5)
    circle(ctx, w / 2, h * 0.3, 1.3)
    fill(ctx, GREY)
    ctx.move_to(w / 2, h * 0.45)
    ctx.line_to(w / 2, h * 0.75)
    stroke(ctx, GREY, 2)


def keyboard_tile(ctx, w, h):
    ctx.rectangle(0, 0, w, h)
    fill(ctx, LIGHT_GREY)
    rounded_rect(ctx, 1, 1, w - 2, h - 2, 2)
    fill(ctx, WHITE)


IMAGES = {
    "navbg": (320, 64, navigation_bar),
    "05我的账户_顶部返回": (22, 22, back_arrow),
    "info": (20, 20, info),
    "keyboard_tile": (8, 8, keyboard_tile),
}
