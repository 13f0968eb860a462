"""Images of the maintenance report, its photo browser and the failure view."""

from _draw import BLUE, GREY, LIGHT_GREY, WHITE, circle, fill, polyline, rounded_rect, stroke

def download(ctx, w, h):
    """The browser's save button: a downward arrow into a tray, white on a dark disc."""
    circle(ctx, w / 2, h / 2, w / 2 - 0.5)
    fill(ctx, (0, 0, 0), 0.45)
    circle(ctx, w / 2, h / 2, w / 2 - 1)
    stroke(ctx, WHITE, 1.2, 0.8)
    ctx.move_to(w / 2, h * 0.24)
    ctx.line_to(w / 2, h * 0.6)
    stroke(ctx, WHITE, 2)
    polyline(ctx, [(w * 0.35, h * 0.46), (w / 2, h * 0.61), (w * 0.65, h * 0.46)])
    stroke(ctx, WHITE, 2)
    polyline(ctx, [(w * 0.28, h * 0.62), (w * 0.28, h * 0.74), (w * 0.72, h * 0.74), (w * 0.72, h * 0.62)])
    stroke(ctx, WHITE, 2)

def default_small(ctx, w, h):
    """The placeholder of a photo still loading: a grey card with a landscape."""
    ctx.rectangle(0, 0, w, h)
    fill(ctx, LIGHT_GREY)
    rounded_rect(ctx, w * 0.22, h * 0.26, w * 0.56, h * 0.48, 4)
    stroke(ctx, GREY, 2)
    circle(ctx, w * 0.36, h * 0.4, w * 0.05)
    fill(ctx, GREY)
    polyline(ctx, [(w * 0.26, h * 0.68), (w * 0.43, h * 0.5), (w * 0.55, h * 0.62), (w * 0.63, h * 0.55),
                   (w * 0.74, h * 0.68)])
    ctx.close_path()
    fill(ctx, GREY)

def failed_mark(ctx, w, h):
    """The failure view's mark: a white ring with a cross, on the accent header."""
    circle(ctx, w / 2, h / 2, w / 2 - 1.5)
    stroke(ctx, WHITE, 2)
    d = w * 0.17
    ctx.move_to(w / 2 - d, h / 2 - d)
    ctx.line_to(w / 2 + d, h / 2 + d)
    ctx.move_to(w / 2 + d, h / 2 - d)
    ctx.line_to(w / 2 - d, h / 2 + d)
    stroke(ctx, WHITE, 2.4)

IMAGES = {
    "download": (32, 32, download),
    "kvneDefaultSmall": (120, 120, default_small),
    "queryFailedMark": (30, 30, failed_mark),
}
