"""Images of the home screen, the maintenance form and notice, the car picker and the
history lists."""
import math

from _draw import (BLUE, DARK, GREEN, GREY, LIGHT_GREY, ORANGE, RED, WHITE, chevron, circle, fill,
                   polyline, rounded_rect, stroke, text)

def round_icon(colour):
    """A coloured disc, the ground of each home entry's icon."""
    def draw(ctx, w, h):
        circle(ctx, w / 2, h / 2, w / 2 - 1)
        fill(ctx, colour)
    return draw


def icon_repair(ctx, w, h):
    round_icon(BLUE)(ctx, w, h)
    # A spanner across the disc.
    ctx.save()
    ctx.translate(w / 2, h / 2)
    ctx.rotate(-math.pi / 4)
    rounded_rect(ctx, -w * 0.05, -h * 0.22, w * 0.1, h * 0.48, w * 0.04)
    fill(ctx, WHITE)
    circle(ctx, 0, -h * 0.24, w * 0.13)
    fill(ctx, WHITE)
    ctx.rectangle(-w * 0.04, -h * 0.4, w * 0.08, h * 0.14)
    fill(ctx, BLUE)
    ctx.restore()


def icon_insurance(ctx, w, h):
    round_icon(GREEN)(ctx, w, h)
    # A shield with a tick.
    polyline(ctx, [(w * 0.5, h * 0.2), (w * 0.75, h * 0.3), (w * 0.72, h * 0.58), (w * 0.5, h * 0.8),
                   (w * 0.28, h * 0.58), (w * 0.25, h * 0.3)])
    ctx.close_path()
    fill(ctx, WHITE)
    polyline(ctx, [(w * 0.39, h * 0.5), (w * 0.47, h * 0.58), (w * 0.62, h * 0.42)])
    stroke(ctx, GREEN, w * 0.05)


def icon_evaluation(ctx, w, h):
    round_icon(ORANGE)(ctx, w, h)
    # A price tag with the yuan sign's bars.
    polyline(ctx, [(w * 0.3, h * 0.25), (w * 0.55, h * 0.25), (w * 0.75, h * 0.5), (w * 0.55, h * 0.75),
                   (w * 0.3, h * 0.75)])
    ctx.close_path()
    fill(ctx, WHITE)
    circle(ctx, w * 0.58, h * 0.5, w * 0.05)
    fill(ctx, ORANGE)
    for y in (0.42, 0.55):
        ctx.move_to(w * 0.36, h * y)
        ctx.line_to(w * 0.48, h * y)
        stroke(ctx, ORANGE, w * 0.04)


def icon_tolm(ctx, w, h):
    round_icon((0.55, 0.35, 0.8))(ctx, w, h)
    # A car seen from the side.
    rounded_rect(ctx, w * 0.2, h * 0.45, w * 0.6, h * 0.18, w * 0.05)
    fill(ctx, WHITE)
    polyline(ctx, [(w * 0.32, h * 0.46), (w * 0.4, h * 0.32), (w * 0.62, h * 0.32), (w * 0.7, h * 0.46)])
    ctx.close_path()
    fill(ctx, WHITE)
    for x in (0.33, 0.67):
        circle(ctx, w * x, h * 0.65, w * 0.07)
        fill(ctx, DARK)


def icon_up(ctx, w, h):
    """The empty photo field: a dashed frame with a camera and a plus."""
    rounded_rect(ctx, 1, 1, w - 2, h - 2, 6)
    fill(ctx, (0.97, 0.97, 0.97))
    ctx.set_dash([6, 4])
    rounded_rect(ctx, 1, 1, w - 2, h - 2, 6)
    stroke(ctx, GREY, 1.5)
    ctx.set_dash([])
    cx, cy = w / 2, h * 0.42
    rounded_rect(ctx, cx - 26, cy - 16, 52, 34, 5)
    fill(ctx, GREY)
    rounded_rect(ctx, cx - 10, cy - 22, 20, 8, 2)
    fill(ctx, GREY)
    circle(ctx, cx, cy + 1, 11)
    fill(ctx, WHITE)
    circle(ctx, cx, cy + 1, 7)
    fill(ctx, GREY)
    text(ctx, w / 2, h * 0.82, 13, "点击上传照片", GREY, centre=True)


def title_image(label):
    """A navigation bar title that looks like a search field: a light pill with a
    magnifier and the list's name."""
    def draw(ctx, w, h):
        rounded_rect(ctx, 0.5, 4, w - 1, h - 8, (h - 8) / 2)
        fill(ctx, WHITE, 0.25)
        circle(ctx, 16, h / 2 - 1, 5)
        stroke(ctx, WHITE, 1.6)
        ctx.move_to(19.5, h / 2 + 2.5)
        ctx.line_to(23, h / 2 + 6)
        stroke(ctx, WHITE, 1.8)
        text(ctx, 30, h / 2 + 5.5, 15, label, WHITE)
    return draw


def icon_delete(ctx, w, h):
    """A waste bin, white on the blue bar."""
    ctx.move_to(w * 0.2, h * 0.27)
    ctx.line_to(w * 0.8, h * 0.27)
    stroke(ctx, WHITE, 1.8)
    rounded_rect(ctx, w * 0.4, h * 0.14, w * 0.2, h * 0.13, 1.5)
    stroke(ctx, WHITE, 1.5)
    polyline(ctx, [(w * 0.27, h * 0.32), (w * 0.32, h * 0.86), (w * 0.68, h * 0.86), (w * 0.73, h * 0.32)])
    stroke(ctx, WHITE, 1.8)
    for x in (0.42, 0.58):
        ctx.move_to(w * x, h * 0.42)
        ctx.line_to(w * x, h * 0.74)
        stroke(ctx, WHITE, 1.4)


def state(colour, mark):
    def draw(ctx, w, h):
        circle(ctx, w / 2, h / 2, w / 2 - 0.5)
        fill(ctx, colour)
        if mark == "ok":
            polyline(ctx, [(w * 0.27, h * 0.52), (w * 0.44, h * 0.68), (w * 0.74, h * 0.35)])
            stroke(ctx, WHITE, w * 0.12)
        elif mark == "err":
            for a, b in (((0.32, 0.32), (0.68, 0.68)), ((0.68, 0.32), (0.32, 0.68))):
                ctx.move_to(w * a[0], h * a[1])
                ctx.line_to(w * b[0], h * b[1])
                stroke(ctx, WHITE, w * 0.12)
        else:
            # A clock's hands: the order is on its way.
            ctx.move_to(w / 2, h * 0.25)
            ctx.line_to(w / 2, h / 2)
            ctx.line_to(w * 0.7, h * 0.62)
            stroke(ctx, WHITE, w * 0.1)
    return draw


def check(on):
    def draw(ctx, w, h):
        circle(ctx, w / 2, h / 2, w / 2 - 1.5)
        if on:
            fill(ctx, BLUE)
            polyline(ctx, [(w * 0.28, h * 0.52), (w * 0.44, h * 0.67), (w * 0.73, h * 0.36)])
            stroke(ctx, WHITE, 2)
        else:
            stroke(ctx, GREY, 1.2)
    return draw


def btn_pay(ctx, w, h):
    rounded_rect(ctx, 0.5, 0.5, w - 1, h - 1, 4)
    fill(ctx, RED)


def icon_arrow(ctx, w, h):
    chevron(ctx, w * 0.2, h * 0.15, w * 0.55, h * 0.7, "right", GREY, 1.6)


def red_dot(ctx, w, h):
    circle(ctx, w / 2, h / 2, w / 2 - 0.5)
    fill(ctx, RED)
    circle(ctx, w / 2, h / 2, w / 2 - 0.5)
    stroke(ctx, WHITE, 1)


def home_header(ctx, w, h):
    """The home screen's blue band: a soft road curving away behind the account lines."""
    ctx.rectangle(0, 0, w, h)
    fill(ctx, BLUE)
    ctx.move_to(0, h)
    ctx.curve_to(w * 0.3, h * 0.7, w * 0.7, h * 0.75, w, h * 0.55)
    ctx.line_to(w, h)
    ctx.close_path()
    fill(ctx, WHITE, 0.08)
    circle(ctx, w * 0.85, h * 0.2, h * 0.35)
    fill(ctx, WHITE, 0.06)


def icon_avatar(ctx, w, h):
    circle(ctx, w / 2, h / 2, w / 2 - 1)
    fill(ctx, WHITE, 0.9)
    circle(ctx, w / 2, h * 0.4, w * 0.17)
    fill(ctx, BLUE)
    ctx.new_sub_path()
    ctx.arc(w / 2, h * 0.95, w * 0.32, math.pi, 2 * math.pi)
    fill(ctx, BLUE)


def icon_message(ctx, w, h):
    rounded_rect(ctx, w * 0.12, h * 0.22, w * 0.76, h * 0.56, 3)
    stroke(ctx, WHITE, 1.8)
    polyline(ctx, [(w * 0.14, h * 0.26), (w / 2, h * 0.54), (w * 0.86, h * 0.26)])
    stroke(ctx, WHITE, 1.8)


def icon_wallet(ctx, w, h):
    rounded_rect(ctx, w * 0.1, h * 0.25, w * 0.8, h * 0.55, 3)
    stroke(ctx, WHITE, 1.8)
    rounded_rect(ctx, w * 0.6, h * 0.42, w * 0.3, h * 0.2, 2)
    stroke(ctx, WHITE, 1.6)


def check_car_banner(ctx, w, h):
    """The inspection page's picture: a car on a lift under an inspector's lamp."""
    ctx.rectangle(0, 0, w, h)
    fill(ctx, (0.93, 0.96, 0.99))
    ctx.rectangle(0, h * 0.8, w, h * 0.2)
    fill(ctx, LIGHT_GREY)
    cx = w / 2
    rounded_rect(ctx, cx - 90, h * 0.5, 180, 40, 12)
    fill(ctx, BLUE)
    polyline(ctx, [(cx - 55, h * 0.52), (cx - 35, h * 0.3), (cx + 40, h * 0.3), (cx + 62, h * 0.52)])
    ctx.close_path()
    fill(ctx, BLUE)
    for x in (-45, 5):
        rounded_rect(ctx, cx + x, h * 0.34, 40, 20, 4)
        fill(ctx, WHITE, 0.8)
    for x in (-55, 55):
        circle(ctx, cx + x, h * 0.5 + 42, 16)
        fill(ctx, DARK)
        circle(ctx, cx + x, h * 0.5 + 42, 7)
        fill(ctx, GREY)
    # The magnifier of the inspection.
    circle(ctx, w * 0.82, h * 0.28, 22)
    stroke(ctx, ORANGE, 5)
    ctx.move_to(w * 0.82 + 16, h * 0.28 + 16)
    ctx.line_to(w * 0.82 + 34, h * 0.28 + 34)
    stroke(ctx, ORANGE, 7)


def notice_clock(ctx, w, h):
    """The maintenance notice's picture: a clock."""
    circle(ctx, w / 2, h / 2, w / 2 - 2)
    fill(ctx, BLUE)
    circle(ctx, w / 2, h / 2, w / 2 - 7)
    fill(ctx, WHITE)
    ctx.move_to(w / 2, h * 0.25)
    ctx.line_to(w / 2, h / 2)
    ctx.line_to(w * 0.7, h * 0.6)
    stroke(ctx, BLUE, 3)


IMAGES = {
    "icon_repair": (44, 44, icon_repair),
    "icon_insurance": (44, 44, icon_insurance),
    "icon_evaluation": (44, 44, icon_evaluation),
    "icon_tolm": (44, 44, icon_tolm),
    "icon_up": (140, 100, icon_up),
    "maintenanceSearchBg": (160, 36, title_image("维修记录")),
    "insuranceSearchBg": (160, 36, title_image("保险记录")),
    "valuationSearchBg": (160, 36, title_image("估价记录")),
    "icon_delete": (24, 24, icon_delete),
    "icon_state_ok": (16, 16, state(GREEN, "ok")),
    "icon_state_ing": (16, 16, state(RED, "ing")),
    "icon_state_err": (16, 16, state(GREY, "err")),
    "icon_check_on": (22, 22, check(True)),
    "icon_check_off": (22, 22, check(False)),
    "btn_pay": (72, 29, btn_pay),
    "icon_arrow": (10, 17, icon_arrow),
    "icon_red_dot": (10, 10, red_dot),
    "home_header_bg": (320, 250, home_header),
    "icon_avatar": (64, 64, icon_avatar),
    "icon_home_message": (24, 24, icon_message),
    "icon_home_wallet": (24, 24, icon_wallet),
    "check_car_banner": (320, 180, check_car_banner),
    "notice_clock": (44, 44, notice_clock),
}
