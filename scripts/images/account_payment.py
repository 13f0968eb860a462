"""Images of the recharge screen: the two providers' marks and the choice marks."""
from _draw import BLUE, GREEN, WHITE, circle, fill, polyline, rounded_rect, stroke

GREY_RING = (0.75, 0.75, 0.75)


def wechat_pay(ctx, w, h):
    rounded_rect(ctx, 0, 0, w, h, w * 0.22)
    fill(ctx, GREEN)
    # A wallet with its clasp.
    rounded_rect(ctx, w * 0.20, h * 0.28, w * 0.60, h * 0.46, w * 0.07)
    fill(ctx, WHITE)
    polyline(ctx, [(w * 0.26, h * 0.28), (w * 0.62, h * 0.18), (w * 0.68, h * 0.28)])
    ctx.close_path()
    fill(ctx, WHITE)
    rounded_rect(ctx, w * 0.55, h * 0.42, w * 0.25, h * 0.18, w * 0.05)
    fill(ctx, GREEN)
    circle(ctx, w * 0.63, h * 0.51, w * 0.035)
    fill(ctx, WHITE)


def alipay(ctx, w, h):
    rounded_rect(ctx, 0, 0, w, h, w * 0.22)
    fill(ctx, BLUE)
    # A coin with the yuan sign.
    circle(ctx, w / 2, h / 2, w * 0.30)
    stroke(ctx, WHITE, w * 0.06)
    polyline(ctx, [(w * 0.40, h * 0.34), (w * 0.50, h * 0.48), (w * 0.60, h * 0.34)])
    stroke(ctx, WHITE, w * 0.05)
    polyline(ctx, [(w * 0.50, h * 0.48), (w * 0.50, h * 0.68)])
    stroke(ctx, WHITE, w * 0.05)
    for y in (0.51, 0.60):
        polyline(ctx, [(w * 0.41, h * y), (w * 0.59, h * y)])
        stroke(ctx, WHITE, w * 0.045)


def checked(ctx, w, h):
    circle(ctx, w / 2, h / 2, w / 2 - 1)
    fill(ctx, BLUE)
    polyline(ctx, [(w * 0.28, h * 0.52), (w * 0.44, h * 0.67), (w * 0.73, h * 0.36)])
    stroke(ctx, WHITE, w * 0.1)


def unchecked(ctx, w, h):
    circle(ctx, w / 2, h / 2, w / 2 - 1.5)
    fill(ctx, WHITE)
    circle(ctx, w / 2, h / 2, w / 2 - 1.5)
    stroke(ctx, GREY_RING, 1.5)


IMAGES = {
    "recharge_wxpay": (40, 40, wechat_pay),
    "recharge_alipay": (40, 40, alipay),
    "recharge_checked": (22, 22, checked),
    "recharge_unchecked": (22, 22, unchecked),
}
