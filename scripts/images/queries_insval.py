"""Images of the insurance and valuation screens: picker arrows, the report's group
arrow and the record rows' icons."""
import math

from _draw import BLUE, GREY, LIGHT_GREY, WHITE, chevron, circle, fill, polyline, rounded_rect, stroke


def row_arrow(ctx, w, h):
    chevron(ctx, 1.5, 1.5, w - 3, h - 3, "right", GREY, 1.6)


def section_arrow(ctx, w, h):
    chevron(ctx, w * 0.35, h * 0.2, w * 0.3, h * 0.6, "right", BLUE, 2)


def insurance_icon(ctx, w, h):
    # A shield with a tick.
    ctx.move_to(w / 2, h * 0.06)
    ctx.line_to(w * 0.9, h * 0.2)
    ctx.curve_to(w * 0.9, h * 0.6, w * 0.7, h * 0.82, w / 2, h * 0.95)
    ctx.curve_to(w * 0.3, h * 0.82, w * 0.1, h * 0.6, w * 0.1, h * 0.2)
    ctx.close_path()
    fill(ctx, BLUE)
    polyline(ctx, [(w * 0.32, h * 0.5), (w * 0.46, h * 0.64), (w * 0.7, h * 0.38)])
    stroke(ctx, WHITE, w * 0.09)


def valuation_icon(ctx, w, h):
    # A car on a pale round badge with a price tag.
    circle(ctx, w / 2, h / 2, w / 2 - 1)
    fill(ctx, LIGHT_GREY)
    body_y = h * 0.5
    rounded_rect(ctx, w * 0.16, body_y, w * 0.68, h * 0.17, w * 0.05)
    fill(ctx, BLUE)
    ctx.move_to(w * 0.28, body_y + 1)
    ctx.line_to(w * 0.36, h * 0.37)
    ctx.line_to(w * 0.64, h * 0.37)
    ctx.line_to(w * 0.72, body_y + 1)
    ctx.close_path()
    fill(ctx, BLUE)
    rounded_rect(ctx, w * 0.38, h * 0.41, w * 0.24, h * 0.08, w * 0.02)
    fill(ctx, WHITE)
    for cx in (w * 0.32, w * 0.68):
        circle(ctx, cx, body_y + h * 0.17, w * 0.07)
        fill(ctx, (0.25, 0.25, 0.25))
        circle(ctx, cx, body_y + h * 0.17, w * 0.03)
        fill(ctx, WHITE)
    # The price tag.
    ctx.save()
    ctx.translate(w * 0.7, h * 0.24)
    ctx.rotate(math.pi / 8)
    rounded_rect(ctx, -w * 0.09, -h * 0.06, w * 0.2, h * 0.12, w * 0.03)
    fill(ctx, (245 / 255, 150 / 255, 30 / 255))
    circle(ctx, -w * 0.04, 0, w * 0.018)
    fill(ctx, WHITE)
    ctx.restore()


IMAGES = {
    "queryRowArrow": (8, 14, row_arrow),
    "insuranceSectionArrow": (16, 16, section_arrow),
    "insuranceRecordIcon": (18, 18, insurance_icon),
    "valuationRecordIcon": (82, 82, valuation_icon),
}
