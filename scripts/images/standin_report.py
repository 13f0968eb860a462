"""The workshop photos of a maintenance report that the stand-in server serves: the
car, its service record sheet and its vehicle licence, each as a photo (480 by 360) and
a thumbnail (120 by 90). The server turns them into JPEG pictures."""
import math

import cairo

from _draw import BLUE, DARK, GREY, LIGHT_GREY, RED, WHITE, circle, fill, polyline, rounded_rect, stroke, text

STANDIN = True

WIDTH, HEIGHT = 480, 360
INK = (0.15, 0.17, 0.22)


def vertical_gradient(ctx, x, y, w, h, top, bottom):
    gradient = cairo.LinearGradient(0, y, 0, y + h)
    gradient.add_color_stop_rgb(0, *top)
    gradient.add_color_stop_rgb(1, *bottom)
    ctx.rectangle(x, y, w, h)
    ctx.set_source(gradient)
    ctx.fill()


def wheel(ctx, cx, cy):
    circle(ctx, cx, cy, 34)
    fill(ctx, (0.12, 0.12, 0.13))
    circle(ctx, cx, cy, 21)
    fill(ctx, (0.78, 0.79, 0.81))
    for spoke in range(5):
        angle = spoke * 2 * math.pi / 5
        ctx.move_to(cx, cy)
        ctx.line_to(cx + 19 * math.cos(angle), cy + 19 * math.sin(angle))
        stroke(ctx, (0.55, 0.56, 0.58), 5)
    circle(ctx, cx, cy, 6)
    fill(ctx, (0.45, 0.46, 0.48))


def car(ctx):
    """A silver saloon from the side, parked in front of a workshop."""
    vertical_gradient(ctx, 0, 0, WIDTH, 230, (0.62, 0.78, 0.93), (0.88, 0.93, 0.97))
    # The workshop behind: a low hall with a blue band and roller doors.
    ctx.rectangle(20, 70, 440, 160)
    fill(ctx, (0.9, 0.9, 0.88))
    ctx.rectangle(20, 70, 440, 26)
    fill(ctx, BLUE)
    text(ctx, 240, 89, 16, "汽车维修服务中心", WHITE, centre=True)
    for x in (50, 190, 330):
        ctx.rectangle(x, 112, 100, 118)
        fill(ctx, (0.72, 0.74, 0.76))
        for y in range(118, 230, 10):
            ctx.move_to(x, y)
            ctx.line_to(x + 100, y)
            stroke(ctx, (0.64, 0.66, 0.68), 1)
    # The forecourt.
    vertical_gradient(ctx, 0, 230, WIDTH, 130, (0.55, 0.56, 0.57), (0.42, 0.43, 0.44))
    for x in range(-40, WIDTH, 90):
        ctx.rectangle(x, 330, 50, 5)
        fill(ctx, (0.85, 0.85, 0.8))
    # Its shadow.
    ctx.save()
    ctx.translate(240, 300)
    ctx.scale(1, 0.12)
    circle(ctx, 0, 0, 200)
    ctx.restore()
    fill(ctx, (0, 0, 0), 0.35)
    # Body: the lower part, then the cabin.
    body = cairo.LinearGradient(0, 190, 0, 290)
    body.add_color_stop_rgb(0, 0.86, 0.87, 0.89)
    body.add_color_stop_rgb(1, 0.55, 0.57, 0.6)
    polyline(ctx, [(48, 286), (44, 246), (58, 226), (130, 214), (178, 172), (300, 168), (352, 208),
                   (420, 218), (438, 240), (436, 286)])
    ctx.close_path()
    ctx.set_source(body)
    ctx.fill()
    # Windows, split by the pillar.
    polyline(ctx, [(150, 214), (186, 180), (252, 178), (252, 214)])
    ctx.close_path()
    fill(ctx, (0.25, 0.33, 0.42))
    polyline(ctx, [(262, 214), (262, 178), (296, 178), (336, 212)])
    ctx.close_path()
    fill(ctx, (0.25, 0.33, 0.42))
    ctx.move_to(200, 184)
    ctx.line_to(228, 184)
    stroke(ctx, WHITE, 2, 0.5)
    # Door lines, handles, lights and the plate.
    for x in (256, 160):
        ctx.move_to(x + 2, 218)
        ctx.line_to(x, 280)
        stroke(ctx, (0.45, 0.47, 0.5), 1.5)
    for x in (226, 320):
        rounded_rect(ctx, x, 228, 20, 5, 2)
        fill(ctx, (0.4, 0.42, 0.45))
    rounded_rect(ctx, 420, 228, 18, 12, 3)
    fill(ctx, (1, 0.9, 0.6))
    rounded_rect(ctx, 44, 232, 14, 12, 3)
    fill(ctx, (0.85, 0.15, 0.12))
    wheel(ctx, 124, 286)
    wheel(ctx, 360, 286)


def paper(ctx, x, y, w, h, angle):
    """Turns the context to a sheet lying on the desk and draws the sheet with its shadow."""
    ctx.translate(x + w / 2, y + h / 2)
    ctx.rotate(angle)
    ctx.translate(-w / 2, -h / 2)
    rounded_rect(ctx, 6, 8, w, h, 3)
    fill(ctx, (0, 0, 0), 0.3)


def stamp(ctx, cx, cy, r, words):
    circle(ctx, cx, cy, r)
    stroke(ctx, RED, 3, 0.8)
    circle(ctx, cx, cy, r - 6)
    stroke(ctx, RED, 1, 0.8)
    text(ctx, cx, cy + 4, 9, words, RED, centre=True)
    text(ctx, cx, cy - 12, 12, "★", RED, centre=True)


def record_sheet(ctx):
    """The workshop's service record sheet lying on a desk."""
    ctx.rectangle(0, 0, WIDTH, HEIGHT)
    fill(ctx, (0.45, 0.33, 0.24))
    for y in range(0, HEIGHT, 14):
        ctx.move_to(0, y)
        ctx.curve_to(160, y + 6, 320, y - 6, WIDTH, y + 3)
        stroke(ctx, (0.4, 0.29, 0.21), 2)
    ctx.save()
    paper(ctx, 40, 16, 400, 330, -0.03)
    ctx.rectangle(0, 0, 400, 330)
    fill(ctx, (0.98, 0.98, 0.96))
    text(ctx, 200, 36, 20, "车辆维修保养记录", INK, centre=True)
    text(ctx, 24, 62, 11, "车牌号：京A·5K2L8", INK)
    text(ctx, 220, 62, 11, "车架号：LFV2A21K7D3****", INK)
    columns = [24, 104, 170, 376]
    rows = [("日期", "里程(km)", "维修保养项目"),
            ("2011-05-12", "5,012", "首次保养 更换机油、机油滤清器"),
            ("2012-08-03", "19,870", "更换前刹车片"),
            ("2013-06-21", "33,405", "左前翼子板钣金喷漆"),
            ("2013-12-02", "40,116", "常规保养 更换空调滤清器"),
            ("2014-05-17", "49,980", "更换火花塞、刹车油"),
            ("2014-11-20", "58,632", "常规保养 更换空气滤清器")]
    top, height = 76, 30
    ctx.rectangle(columns[0], top, columns[-1] - columns[0], height)
    fill(ctx, (0.88, 0.92, 0.96))
    for i, row in enumerate(rows):
        y = top + i * height
        for column, words in zip(columns, row):
            text(ctx, column + 6, y + 20, 11 if i else 12, words, INK)
    for i in range(len(rows) + 1):
        ctx.move_to(columns[0], top + i * height)
        ctx.line_to(columns[-1], top + i * height)
        stroke(ctx, GREY, 1)
    for x in columns:
        ctx.move_to(x, top)
        ctx.line_to(x, top + len(rows) * height)
        stroke(ctx, GREY, 1)
    text(ctx, 24, 310, 11, "服务顾问签字：", INK)
    ctx.move_to(104, 304)
    ctx.curve_to(120, 290, 130, 316, 146, 300)
    ctx.curve_to(156, 292, 162, 312, 178, 298)
    stroke(ctx, (0.1, 0.2, 0.5), 1.6)
    stamp(ctx, 336, 290, 30, "维修专用章")
    ctx.restore()
    # A pen beside the sheet.
    ctx.save()
    ctx.translate(448, 250)
    ctx.rotate(1.2)
    rounded_rect(ctx, -70, -5, 140, 10, 5)
    fill(ctx, (0.1, 0.1, 0.12))
    ctx.rectangle(40, -5, 6, 10)
    fill(ctx, (0.8, 0.7, 0.3))
    ctx.restore()


def licence(ctx):
    """The vehicle licence's inner page, open on a grey table."""
    ctx.rectangle(0, 0, WIDTH, HEIGHT)
    fill(ctx, (0.78, 0.79, 0.8))
    ctx.save()
    paper(ctx, 30, 40, 420, 280, 0.02)
    ctx.rectangle(0, 0, 420, 280)
    fill(ctx, (0.93, 0.95, 0.9))
    # The security print of the page.
    for x in range(-280, 420, 12):
        ctx.move_to(x, 280)
        ctx.curve_to(x + 60, 200, x + 160, 120, x + 280, 0)
        stroke(ctx, (0.78, 0.86, 0.8), 0.8)
    text(ctx, 210, 34, 17, "中华人民共和国机动车行驶证", INK, centre=True)
    fields = [("号牌号码", "京A·5K2L8", "车辆类型", "小型轿车"),
              ("所有人", "演示用户", "使用性质", "非营运"),
              ("品牌型号", "一汽奥迪 FV7201BACBG", "", ""),
              ("车辆识别代号", "LFV2A21K7D3******", "", ""),
              ("发动机号码", "CDZ******", "", ""),
              ("注册日期", "2011-04-28", "发证日期", "2011-04-28")]
    for i, (name, value, second, secondValue) in enumerate(fields):
        y = 70 + i * 29
        text(ctx, 18, y, 11, name, (0.3, 0.35, 0.3))
        text(ctx, 100, y, 13, value, INK)
        if second:
            text(ctx, 232, y, 11, second, (0.3, 0.35, 0.3))
            text(ctx, 300, y, 13, secondValue, INK)
        ctx.move_to(96, y + 6)
        ctx.line_to(220 if second else 400, y + 6)
        stroke(ctx, GREY, 0.6)
        if second:
            ctx.move_to(296, y + 6)
            ctx.line_to(400, y + 6)
            stroke(ctx, GREY, 0.6)
    stamp(ctx, 360, 244, 30, "车辆管理所")
    ctx.restore()


def picture(painter):
    def draw(ctx, w, h):
        ctx.scale(w / WIDTH, h / HEIGHT)
        painter(ctx)
    return draw


IMAGES = {}
for _name, _painter in (("car", car), ("record", record_sheet), ("licence", licence)):
    IMAGES[f"report-{_name}"] = (WIDTH, HEIGHT, picture(_painter))
    IMAGES[f"report-{_name}_s"] = (WIDTH / 4, HEIGHT / 4, picture(_painter))
